#pragma once
// A loaded banner; AdSdk::ShowBannerAd puts it in the strip at the bottom of the screen.
#include "sdk/ads/LoadedAd.h"

namespace sdk {

class BannerAd : public LoadedAd {
 public:
  explicit BannerAd(AdSlot slot) : LoadedAd(AdKind::Banner, std::move(slot)) {}
};

}  // namespace sdk
