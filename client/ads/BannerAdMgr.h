#pragma once
// The banner manager: loads a banner into the SDK's bottom strip, shows and removes it.
// A finished preload marks the banner ready (isBannerAdReady), so that the next request
// through the orchestrator shows it instead of loading another; removing the banner
// lowers the flag again, as the removed banner can no longer be shown. Made only through
// std::make_shared (its listeners keep a weak reference to it).
#include <memory>
#include <string>

#include "client/ads/BaseAdMgr.h"
#include "sdk/ads/AdSlot.h"
#include "sdk/ads/BannerAd.h"

namespace tesmaru {

class BannerAdMgr : public BaseAdMgr, public std::enable_shared_from_this<BannerAdMgr> {
 public:
  static constexpr int kRefreshIntervalSeconds = 10;
  static constexpr float kPreloadHeight = 200.0f;
  static constexpr float kLoadAndShowHeight = 150.0f;

  void PreloadAd(const std::string& adId, bool isExpress) override;
  // The SDK's banner show of the last loaded banner.
  void ShowAd(const std::string& adId) override;
  void LoadAndShowAd(const std::string& adId, bool isExpress) override;
  // Removes the banner (the SDK's banner destroy).
  void HideBanner();

  // The banner of the last load, for the log of its show.
  std::shared_ptr<sdk::BannerAd> bannerAd;

 private:
  sdk::AdSlot MakeSlot(const std::string& adId, float height);
};

}  // namespace tesmaru
