#pragma once
// Results of a rewarded-video load: an error, the ad loaded, then its video cached.
#include <memory>
#include <string>

namespace sdk {

class RewardVideoAd;

class IRewardVideoAdListener {
 public:
  virtual ~IRewardVideoAdListener() = default;
  virtual void OnError(int /*code*/, const std::string& /*message*/) {}
  virtual void OnRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> /*ad*/) {}
  virtual void OnRewardVideoAdCached() {}
};

}  // namespace sdk
