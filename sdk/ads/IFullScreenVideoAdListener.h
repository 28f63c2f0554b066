#pragma once
// Results of a full-screen video load: an error, the ad loaded, then its video cached.
#include <memory>
#include <string>

namespace sdk {

class FullScreenVideoAd;

class IFullScreenVideoAdListener {
 public:
  virtual ~IFullScreenVideoAdListener() = default;
  virtual void OnError(int /*code*/, const std::string& /*message*/) {}
  virtual void OnFullScreenVideoAdLoad(std::shared_ptr<FullScreenVideoAd> /*ad*/) {}
  virtual void OnFullScreenVideoAdCached() {}
};

}  // namespace sdk
