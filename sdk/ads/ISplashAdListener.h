#pragma once
// Results of a splash load: an error, the ad loaded, or no answer within the time-out
// given to the load.
#include <memory>
#include <string>

namespace sdk {

class SplashAd;

class ISplashAdListener {
 public:
  virtual ~ISplashAdListener() = default;
  virtual void OnError(int /*code*/, const std::string& /*message*/) {}
  virtual void OnSplashAdLoad(std::shared_ptr<SplashAd> /*ad*/) {}
  virtual void OnAdLoadTimeout() {}
};

}  // namespace sdk
