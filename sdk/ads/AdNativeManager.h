#pragma once
// The SDK's native ad manager handle: the source of the option objects that ad-unit
// descriptions carry. The SDK hands one out only once it has been initialised.
#include "sdk/ads/NetworkNativeOptions.h"
#include "sdk/ads/VideoOption.h"

namespace sdk {

class AdNativeManager {
 public:
  VideoOption GetRewardVideoOption(bool muted) const {
    return VideoOption{VideoOption::Use::RewardVideo, muted, false};
  }
  NetworkNativeOptions GetAdmobNativeAdOptions() const { return NetworkNativeOptions{}; }
  VideoOption GetFullVideoOrFeedVideoOption(bool useExpress2IfCanForGDT, bool muted) const {
    return VideoOption{VideoOption::Use::FullVideoOrFeed, muted, useExpress2IfCanForGDT};
  }
};

}  // namespace sdk
