/*
 * Passes the ad to AdSdk as a shared owner, so a shared_ptr must already hold it.
 */
#include "sdk/ads/FullScreenVideoAd.h"

#include "sdk/ads/AdSdk.h"

namespace sdk {

void FullScreenVideoAd::ShowFullScreenVideoAd(std::shared_ptr<IFullScreenVideoAdInteractionListener> listener) {
  AdSdk::Get().ShowFullScreen(std::static_pointer_cast<FullScreenVideoAd>(shared_from_this()), std::move(listener));
}

}  // namespace sdk
