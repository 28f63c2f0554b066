/*
 * Shows the advert by passing AdSdk a shared pointer to it, so a shared_ptr must already own it.
 */
#include "sdk/ads/NativeExpressAd.h"

#include "sdk/ads/AdSdk.h"

namespace sdk {

void NativeExpressAd::ShowExpressAd(float x, float y) {
  AdSdk::Get().ShowNative(std::static_pointer_cast<NativeExpressAd>(shared_from_this()), x, y);
}

}  // namespace sdk
