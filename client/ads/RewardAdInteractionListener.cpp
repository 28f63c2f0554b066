/*
 * Follows one rewarded video from its appearance to its close and reports how it ended. OnAdShow
 * starts the outcome, OnVideoComplete tries to hold a completion in m_outcome, and OnAdClose sends
 * whatever outcome results. The failure events share Fail, which reports at once unless something
 * is already held. Clicks, skips and reward verification are only logged and do not change the
 * outcome.
 */
#include "client/ads/RewardAdInteractionListener.h"

#include "client/ads/AdCompleteType.h"
#include "client/ads/RewardAdMgr.h"
#include "client/core/MsgType.h"
#include "engine/core/Log.h"

namespace tesmaru {

namespace {

void SendEnd(AdCompleteType type, const std::string& bestRitId) {
  BaseAdMgr::Send(MsgType::PangleAdMsg::kPangleAdShowEndMsg, {type, bestRitId});
}

}  // namespace

// The loaded video is used up once it appears, so the manager's flag is lowered. The outcome is
// told of the show even when the manager is gone; the log call then gets a null ad.
void RewardAdInteractionListener::OnAdShow() {
  auto mgr = m_rewardAdMgr.lock();
  if (mgr) mgr->setLoadSuccess(false);
  m_outcome.Shown();
  BaseAdMgr::LogShownAd("RewardAdInteractionListener", mgr ? mgr->rewardAd.get() : nullptr);
}

void RewardAdInteractionListener::OnVideoComplete() {
  engine::Log::Info("RewardAdInteractionListener OnVideoComplete");
  // Hold returning true means the completion waits for OnAdClose. If it returns false, the
  // completion is sent here instead, so it is not lost.
  if (!m_outcome.Hold(AdCompleteType::ACT_COMPLETE)) SendEnd(AdCompleteType::ACT_COMPLETE, bestRitId);
}

void RewardAdInteractionListener::OnAdClose() {
  engine::Log::Info("RewardAdInteractionListener OnAdClose");
  if (auto mgr = m_rewardAdMgr.lock()) mgr->setLoadSuccess(false);
  // The outcome goes out now that the advert, end card and all, has left the screen.
  SendEnd(m_outcome.Closed(), bestRitId);
}

// The common path of the four failure events. The tip appears in every case; only the message
// depends on the outcome. For example, an OnVideoError after a held completion shows the tip but
// sends no ACT_FAILED, and the completion is left for OnAdClose to send.
void RewardAdInteractionListener::Fail(const std::string& what) {
  engine::Log::Info("RewardAdInteractionListener " + what);
  BaseAdMgr::ShowTip(BaseAdMgr::kTipAdBusy);
  // After a held outcome the failure comes second and is not reported.
  if (!m_outcome.holding()) SendEnd(AdCompleteType::ACT_FAILED, bestRitId);
}

void RewardAdInteractionListener::OnViewRenderFail(int code, const std::string& message) {
  Fail("OnViewRenderFail: " + std::to_string(code) + " " + message);
}

void RewardAdInteractionListener::OnVideoError(int errCode, const std::string& errMsg) {
  Fail("OnVideoError: " + std::to_string(errCode) + " " + errMsg);
}

void RewardAdInteractionListener::OnWaterfallRitFillFail(const sdk::WaterfallFillFailInfo& fillFailMessageInfo) {
  Fail("OnWaterfallRitFillFail: " + fillFailMessageInfo.codeId + " " + std::to_string(fillFailMessageInfo.code) +
       " " + fillFailMessageInfo.message);
}

void RewardAdInteractionListener::OnAdShowFailed(int errcode, const std::string& errorMsg) {
  Fail("OnAdShowFailed: " + std::to_string(errcode) + " " + errorMsg);
}

void RewardAdInteractionListener::OnRewardVerify(const sdk::RewardVerify& rewardVerify) {
  engine::Log::Info("RewardAdInteractionListener OnRewardVerify: verified " +
                    std::string(rewardVerify.verified ? "true" : "false") + ", " +
                    std::to_string(rewardVerify.rewardAmount) + " " + rewardVerify.rewardName);
}

void RewardAdInteractionListener::OnRewardVerifyFail() {
  engine::Log::Info("RewardAdInteractionListener OnRewardVerifyFail");
}

void RewardAdInteractionListener::OnAdVideoBarClick() {
  engine::Log::Info("RewardAdInteractionListener OnAdVideoBarClick");
}

void RewardAdInteractionListener::OnSkippedVideo() { engine::Log::Info("RewardAdInteractionListener OnSkippedVideo"); }

}  // namespace tesmaru
