#pragma once
// The splash manager: loads the splash advert (with the fallback source from the build
// settings) and shows it; every end of the splash, shown or not, is reported with
// "Msg.PangleAdMsg.kSplashAdEndMsg" so start-up can go on. Made only through
// std::make_shared (its listeners keep a weak reference to it).
#include <memory>
#include <string>

#include "client/ads/BaseAdMgr.h"
#include "sdk/ads/AdSlot.h"
#include "sdk/ads/SplashAd.h"

namespace tesmaru {

class SplashAdMgr : public BaseAdMgr, public std::enable_shared_from_this<SplashAdMgr> {
 public:
  static constexpr float kPreloadTimeoutSeconds = 3.0f;
  static constexpr float kLoadAndShowTimeoutSeconds = 5.0f;

  void PreloadAd(const std::string& adId, bool isExpress) override;
  // Shows the loaded splash; with none loaded it tips the player and ends the splash.
  void ShowAd(const std::string& adId) override;
  void LoadAndShowAd(const std::string& adId, bool isExpress) override;
  // Hands the SDK the fallback splash source (no network; the build's app and unit ids).
  void SetSplashUserData();

  // The splash of the last load.
  std::shared_ptr<sdk::SplashAd> splashAd;

 private:
  sdk::AdSlot MakeSlot(const std::string& adId, bool isExpress);
};

}  // namespace tesmaru
