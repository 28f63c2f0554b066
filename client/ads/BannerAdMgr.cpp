/*
 * Drives the SDK's banner from loading to removal. Preload and load-and-show differ in slot height
 * and in the load listener: BannerAdPreCallback marks the banner ready for later, BannerAdCallback
 * shows it at once. Both use the same interaction listener.
 */
#include "client/ads/BannerAdMgr.h"

#include "client/account/UserInfoManager.h"
#include "client/ads/BannerAdCallback.h"
#include "client/ads/BannerAdInteractionCallback.h"
#include "client/ads/BannerAdPreCallback.h"
#include "engine/core/Log.h"
#include "sdk/ads/AdSdk.h"

namespace tesmaru {

// The same size is given twice, as whole numbers for the image and as floats for the express view;
// keep the two in step.
sdk::AdSlot BannerAdMgr::MakeSlot(const std::string& adId, float height) {
  // The ad id travels as the SDK's banner unit id, set before the load.
  (void)adId;
  sdk::AdSlot slot;
  slot.bannerRefreshInterval = kRefreshIntervalSeconds;
  slot.imageAcceptedWidth = static_cast<int>(kScreenWidth);
  slot.imageAcceptedHeight = static_cast<int>(height);
  slot.expressViewWidth = kScreenWidth;
  slot.expressViewHeight = height;
  return slot;
}

void BannerAdMgr::PreloadAd(const std::string& adId, bool isExpress) {
  (void)isExpress;
  engine::Log::Info("BannerAdMgr PreloadAd: " + adId);
  sdk::AdSdk& ads = sdk::AdSdk::Get();
  ads.SetBannerCodeId(adId);
  // The listeners get weak references, so a load still under way does not keep the manager alive.
  ads.LoadBannerAd(MakeSlot(adId, kPreloadHeight), std::make_shared<BannerAdPreCallback>(weak_from_this()),
                   std::make_shared<BannerAdInteractionCallback>(weak_from_this()));
  UserInfoManager::instance().isBannerAdReady = false;
}

void BannerAdMgr::LoadAndShowAd(const std::string& adId, bool isExpress) {
  (void)isExpress;
  engine::Log::Info("BannerAdMgr LoadAndShowAd: " + adId);
  sdk::AdSdk& ads = sdk::AdSdk::Get();
  ads.SetBannerCodeId(adId);
  ads.LoadBannerAd(MakeSlot(adId, kLoadAndShowHeight), std::make_shared<BannerAdCallback>(weak_from_this()),
                   std::make_shared<BannerAdInteractionCallback>(weak_from_this()));
}

void BannerAdMgr::ShowAd(const std::string& adId) {
  engine::Log::Info("BannerAdMgr ShowAd: " + adId);
  // The SDK call takes no id: it is the preceding load that decides which banner appears.
  sdk::AdSdk::Get().ShowBannerAd();
}

void BannerAdMgr::HideBanner() {
  sdk::AdSdk::Get().DestroyBannerAd();
  // Drops the manager's own share of the banner, so a later log cannot describe a removed one.
  bannerAd.reset();
  UserInfoManager::instance().isBannerAdReady = false;
}

}  // namespace tesmaru
