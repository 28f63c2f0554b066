#pragma once
// Routes the game's ad requests, named by item key, to the five ad-unit managers, which it
// creates on first use and keeps for the whole run. A key that no operation lists does
// nothing. Keys: "reward_express_v", "reward_express_h", "reward_normal_v", "reward_show",
// "fullscreen_express_v", "fullscreen_express_h", "fullscreen_normal_v", "fullscreen_show",
// "native_ad", "native_express", "native_render", "splash_ad", "splash_show",
// "splash_express_load", "splash_normal_load", "banner_ad", "banner_load_show".
#include <memory>
#include <string>
#include <string_view>

#include "client/ads/BannerAdMgr.h"
#include "client/ads/InterstitialFullAdMgr.h"
#include "client/ads/NativeAdMgr.h"
#include "client/ads/RewardAdMgr.h"
#include "client/ads/SplashAdMgr.h"
#include "client/core/Singleton.h"

namespace tesmaru {

class AdUnitRouter : public Singleton<AdUnitRouter> {
 public:
  // Loads into the cache: banner, splash, full-screen and native keys.
  static void Preload(std::string_view itemKey, const std::string& adId);
  // Shows what the same keys preloaded.
  static void ShowPreloaded(std::string_view itemKey, const std::string& adId);
  // Loads and shows at once (rewarded videos only ever this way).
  static void LoadAndShow(std::string_view itemKey, const std::string& adId);
  static void CloseBanner();
  static void CloseNative();

  RewardAdMgr& reward() { return *m_reward; }
  InterstitialFullAdMgr& fullScreen() { return *m_fullScreen; }
  NativeAdMgr& native() { return *m_native; }
  BannerAdMgr& banner() { return *m_banner; }
  SplashAdMgr& splash() { return *m_splash; }

  // Fresh managers, for tests that start from nothing; listeners of the old ones that the
  // SDK still holds find their manager gone and do nothing.
  void ResetManagers();

 protected:
  friend class Singleton<AdUnitRouter>;
  AdUnitRouter() { ResetManagers(); }

 private:
  // The manager a preload or preloaded-show key names, or none.
  BaseAdMgr* PreloadTarget(std::string_view itemKey);

  std::shared_ptr<RewardAdMgr> m_reward;
  std::shared_ptr<InterstitialFullAdMgr> m_fullScreen;
  std::shared_ptr<NativeAdMgr> m_native;
  std::shared_ptr<BannerAdMgr> m_banner;
  std::shared_ptr<SplashAdMgr> m_splash;
};

}  // namespace tesmaru
