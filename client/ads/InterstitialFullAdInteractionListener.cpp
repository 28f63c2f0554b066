/*
 * Follows one shown full-screen video and turns its SDK events into end messages, which
 * PangleAdManager passes on to the waiting callback. m_outcome ties the events together: OnAdShow
 * opens it, completion or skip is stored in it, and OnAdClose empties it and sends the result.
 * Errors meet in Fail, which also shows the busy tip. ShowAd makes a new listener for each show,
 * so no outcome carries over from an earlier video.
 */
#include "client/ads/InterstitialFullAdInteractionListener.h"

#include "client/ads/AdCompleteType.h"
#include "client/ads/InterstitialFullAdMgr.h"
#include "client/core/MsgType.h"
#include "engine/core/Log.h"

namespace tesmaru {

namespace {

void SendEnd(AdCompleteType type, const std::string& bestRitId) {
  BaseAdMgr::Send(MsgType::PangleAdMsg::kPangleFullAdShowEndMsg, {type, bestRitId});
}

}  // namespace

void InterstitialFullAdInteractionListener::OnAdShow() {
  auto mgr = m_curMgr.lock();
  if (mgr) mgr->setLoadSuccess(false);
  // Must run before a completion or skip arrives: without it Hold returns false and the outcome
  // would go out while the end card is still up.
  m_outcome.Shown();
  BaseAdMgr::LogShownAd("InterstitialFullAdInteractionListener", mgr ? mgr->fullScreenAd.get() : nullptr);
}

void InterstitialFullAdInteractionListener::OnVideoComplete() {
  engine::Log::Info("InterstitialFullAdInteractionListener OnVideoComplete");
  if (!m_outcome.Hold(AdCompleteType::ACT_COMPLETE)) SendEnd(AdCompleteType::ACT_COMPLETE, bestRitId);
}

void InterstitialFullAdInteractionListener::OnSkippedVideo() {
  engine::Log::Info("InterstitialFullAdInteractionListener OnSkippedVideo");
  if (!m_outcome.Hold(AdCompleteType::ACT_SKIP)) SendEnd(AdCompleteType::ACT_SKIP, bestRitId);
}

void InterstitialFullAdInteractionListener::OnAdClose() {
  engine::Log::Info("InterstitialFullAdInteractionListener OnAdClose");
  if (auto mgr = m_curMgr.lock()) mgr->setLoadSuccess(false);
  // The outcome goes out now that the advert, end card and all, has left the screen.
  SendEnd(m_outcome.Closed(), bestRitId);
}

void InterstitialFullAdInteractionListener::Fail(const std::string& what) {
  engine::Log::Info("InterstitialFullAdInteractionListener " + what);
  BaseAdMgr::ShowTip(BaseAdMgr::kTipAdBusy);
  // After a held outcome the failure comes second and is not reported.
  if (!m_outcome.holding()) SendEnd(AdCompleteType::ACT_FAILED, bestRitId);
}

void InterstitialFullAdInteractionListener::OnAdShowFailed(int errcode, const std::string& errorMsg) {
  Fail("OnAdShowFailed: " + std::to_string(errcode) + " " + errorMsg);
}

void InterstitialFullAdInteractionListener::OnVideoError() { Fail("OnVideoError"); }

void InterstitialFullAdInteractionListener::OnWaterfallRitFillFail(const sdk::WaterfallFillFailInfo& info) {
  Fail("OnWaterfallRitFillFail: " + info.codeId + " " + std::to_string(info.code) + " " + info.message);
}

void InterstitialFullAdInteractionListener::OnAdClicked() {
  engine::Log::Info("InterstitialFullAdInteractionListener OnAdClicked");
}

void InterstitialFullAdInteractionListener::OnAdOpened() {
  engine::Log::Info("InterstitialFullAdInteractionListener OnAdOpened");
}

void InterstitialFullAdInteractionListener::OnAdLeftApplication() {
  engine::Log::Info("InterstitialFullAdInteractionListener OnAdLeftApplication");
}

}  // namespace tesmaru
