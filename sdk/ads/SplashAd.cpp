/*
 * Passes itself on to AdSdk, so showing throws std::bad_weak_ptr unless a shared_ptr already owns
 * the advert.
 */
#include "sdk/ads/SplashAd.h"

#include "sdk/ads/AdSdk.h"

namespace sdk {

void SplashAd::ShowSplashAd(std::shared_ptr<ISplashAdInteractionListener> listener) {
  AdSdk::Get().ShowSplash(std::static_pointer_cast<SplashAd>(shared_from_this()), std::move(listener));
}

}  // namespace sdk
