/*
 * Maps item keys to ad-unit managers and forwards each request to the one that matches. The static
 * entry points go through the singleton, whose constructor calls ResetManagers, so the manager
 * pointers are set before the first request. Preload and ShowPreloaded share one key table,
 * PreloadTarget, while LoadAndShow has its own, wider chain of keys. A key without a match is
 * logged and otherwise ignored.
 */
#include "client/ads/AdUnitRouter.h"

#include "engine/core/Log.h"

namespace tesmaru {

// Managers must be owned by shared_ptr, since BannerAdMgr hands weak_from_this() to its listeners.
// References taken earlier through reward(), banner() and the other accessors must not be used
// after this call.
void AdUnitRouter::ResetManagers() {
  m_reward = std::make_shared<RewardAdMgr>();
  m_fullScreen = std::make_shared<InterstitialFullAdMgr>();
  m_native = std::make_shared<NativeAdMgr>();
  m_banner = std::make_shared<BannerAdMgr>();
  m_splash = std::make_shared<SplashAdMgr>();
}

// The pointer is borrowed and stays owned by the router, so use it at once and do not keep it
// across ResetManagers. Reward keys are absent here and give null.
BaseAdMgr* AdUnitRouter::PreloadTarget(std::string_view itemKey) {
  if (itemKey == "banner_ad" || itemKey == "banner_load_show") return m_banner.get();
  if (itemKey == "splash_ad") return m_splash.get();
  if (itemKey == "fullscreen_express_v") return m_fullScreen.get();
  if (itemKey == "native_ad" || itemKey == "native_express" || itemKey == "native_render") return m_native.get();
  return nullptr;
}

void AdUnitRouter::Preload(std::string_view itemKey, const std::string& adId) {
  if (BaseAdMgr* mgr = instance().PreloadTarget(itemKey)) {
    mgr->PreloadAd(adId, false);
  } else {
    engine::Log::Info("AdUnitRouter Preload: no ad unit for " + std::string(itemKey));
  }
}

void AdUnitRouter::ShowPreloaded(std::string_view itemKey, const std::string& adId) {
  if (BaseAdMgr* mgr = instance().PreloadTarget(itemKey)) {
    mgr->ShowAd(adId);
  } else {
    engine::Log::Info("AdUnitRouter ShowPreloaded: no ad unit for " + std::string(itemKey));
  }
}

// Keys are compared whole, so a new variant has to be added to its branch. "reward_show" and
// "fullscreen_show" skip loading and go straight to ShowAd, whereas "native_ad" has no branch here
// and is just logged.
void AdUnitRouter::LoadAndShow(std::string_view itemKey, const std::string& adId) {
  AdUnitRouter& router = instance();
  if (itemKey == "reward_express_v" || itemKey == "reward_express_h" || itemKey == "reward_normal_v") {
    router.m_reward->LoadAndShowAd(adId, itemKey == "reward_normal_v");
  } else if (itemKey == "reward_show") {
    router.m_reward->ShowAd(adId);
  } else if (itemKey == "fullscreen_express_v" || itemKey == "fullscreen_express_h" ||
             itemKey == "fullscreen_normal_v") {
    router.m_fullScreen->LoadAndShowAd(adId, itemKey == "fullscreen_normal_v");
  } else if (itemKey == "fullscreen_show") {
    router.m_fullScreen->ShowAd(adId);
  } else if (itemKey == "native_express" || itemKey == "native_render") {
    router.m_native->LoadAndShowAd(adId, itemKey == "native_render");
  } else if (itemKey == "splash_express_load" || itemKey == "splash_normal_load") {
    router.m_splash->LoadAndShowAd(adId, itemKey == "splash_normal_load");
  } else if (itemKey == "splash_show") {
    router.m_splash->LoadAndShowAd(adId, false);
  } else if (itemKey == "banner_ad" || itemKey == "banner_load_show") {
    router.m_banner->LoadAndShowAd(adId, false);
  } else {
    engine::Log::Info("AdUnitRouter LoadAndShow: no ad unit for " + std::string(itemKey));
  }
}

void AdUnitRouter::CloseBanner() { instance().m_banner->HideBanner(); }

void AdUnitRouter::CloseNative() { instance().m_native->DestroyAd(); }

}  // namespace tesmaru
