#pragma once
// A loaded splash advert, shown full screen with a skip button and a countdown.
#include <memory>

#include "sdk/ads/ISplashAdInteractionListener.h"
#include "sdk/ads/LoadedAd.h"

namespace sdk {

class SplashAd : public LoadedAd {
 public:
  explicit SplashAd(AdSlot slot) : LoadedAd(AdKind::Splash, std::move(slot)) {}
  // Events go to `listener`, or to the interaction listener given at load when it is null.
  void ShowSplashAd(std::shared_ptr<ISplashAdInteractionListener> listener);

 private:
  friend class AdSdk;
  std::shared_ptr<ISplashAdInteractionListener> m_loadListener;
};

}  // namespace sdk
