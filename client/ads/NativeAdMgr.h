#pragma once
// The native (feed) ad manager: loads one feed card, holds it until it is shown or
// dismissed, and shows it at the top-left of the card area. Made only through
// std::make_shared (its listeners keep a weak reference to it).
#include <memory>
#include <optional>
#include <string>

#include "client/ads/BaseAdMgr.h"
#include "sdk/ads/AdSlot.h"
#include "sdk/ads/FeedAdMaterial.h"
#include "sdk/ads/NativeExpressAd.h"

namespace tesmaru {

class NativeAdMgr : public BaseAdMgr, public std::enable_shared_from_this<NativeAdMgr> {
 public:
  static constexpr float kExpressViewHeight = 150.0f;

  void PreloadAd(const std::string& adId, bool isExpress) override;
  // Shows the held ad, if any.
  void ShowAd(const std::string& adId) override;
  void LoadAndShowAd(const std::string& adId, bool isExpress) override;
  // Removes the card from the screen (the SDK's native destroy).
  void DestroyAd();

  // Attaches a new interaction callback to `ad` and shows it at (0, 0).
  void ShowExpressAd(const std::shared_ptr<sdk::NativeExpressAd>& ad);
  // Forgets the held ad.
  void ClearHeld();

  // The SDK's raw first list entry and the first loaded ad, held from load to show.
  std::optional<sdk::FeedAdMaterial> nativeAd;
  std::shared_ptr<sdk::NativeExpressAd> expressNativeAd;

 private:
  sdk::AdSlot MakeSlot(const std::string& adId, bool isExpress);
};

}  // namespace tesmaru
