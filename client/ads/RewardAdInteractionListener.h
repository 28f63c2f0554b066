#pragma once
// Events of a shown rewarded video, turned into "Msg.PangleAdMsg.kPangleAdShowEndMsg"
// (outcome, bestRitId): complete, sent when the advert is closed; close; or a failure with
// the busy tip, sent at once.
#include <memory>
#include <string>

#include "client/ads/HeldVideoOutcome.h"
#include "sdk/ads/IRewardAdInteractionListener.h"

namespace tesmaru {

class RewardAdMgr;

class RewardAdInteractionListener : public sdk::IRewardAdInteractionListener {
 public:
  explicit RewardAdInteractionListener(std::weak_ptr<RewardAdMgr> mgr) : m_rewardAdMgr(std::move(mgr)) {}

  void OnAdShow() override;
  void OnAdVideoBarClick() override;
  void OnAdClose() override;
  void OnVideoComplete() override;
  void OnVideoError(int errCode, const std::string& errMsg) override;
  void OnRewardVerify(const sdk::RewardVerify& rewardVerify) override;
  void OnRewardVerifyFail() override;
  void OnSkippedVideo() override;
  void OnViewRenderFail(int code, const std::string& message) override;
  void OnWaterfallRitFillFail(const sdk::WaterfallFillFailInfo& fillFailMessageInfo) override;
  void OnAdShowFailed(int errcode, const std::string& errorMsg) override;

  // Attached to every end message; nothing fills it, so it stays empty.
  std::string bestRitId;

 private:
  void Fail(const std::string& what);

  HeldVideoOutcome m_outcome;

  std::weak_ptr<RewardAdMgr> m_rewardAdMgr;
};

}  // namespace tesmaru
