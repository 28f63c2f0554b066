#pragma once
// Load results of a rewarded video: a failure ends the request, a cached video is shown.
#include <memory>

#include "sdk/ads/IRewardVideoAdListener.h"

namespace tesmaru {

class RewardAdMgr;

class RewardVideoAdListener : public sdk::IRewardVideoAdListener {
 public:
  explicit RewardVideoAdListener(std::weak_ptr<RewardAdMgr> mgr) : m_rewardMgr(std::move(mgr)) {}

  void OnError(int code, const std::string& message) override;
  void OnRewardVideoAdLoad(std::shared_ptr<sdk::RewardVideoAd> ad) override;
  void OnRewardVideoAdCached() override;

 private:
  std::weak_ptr<RewardAdMgr> m_rewardMgr;
};

}  // namespace tesmaru
