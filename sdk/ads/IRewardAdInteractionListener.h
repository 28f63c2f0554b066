#pragma once
// Events of a rewarded video while it is shown.
#include <string>

#include "sdk/ads/RewardVerify.h"
#include "sdk/ads/WaterfallFillFailInfo.h"

namespace sdk {

class IRewardAdInteractionListener {
 public:
  virtual ~IRewardAdInteractionListener() = default;
  virtual void OnAdShow() {}
  virtual void OnAdVideoBarClick() {}
  virtual void OnAdClose() {}
  virtual void OnVideoComplete() {}
  virtual void OnVideoError(int /*errCode*/, const std::string& /*errMsg*/) {}
  virtual void OnRewardVerify(const RewardVerify& /*rewardVerify*/) {}
  virtual void OnRewardVerifyFail() {}
  virtual void OnSkippedVideo() {}
  virtual void OnViewRenderFail(int /*code*/, const std::string& /*message*/) {}
  virtual void OnWaterfallRitFillFail(const WaterfallFillFailInfo& /*info*/) {}
  virtual void OnAdShowFailed(int /*errcode*/, const std::string& /*errorMsg*/) {}
};

}  // namespace sdk
