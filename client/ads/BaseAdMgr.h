#pragma once
// The base of the five ad-unit managers: the load flag, the SDK's native ad manager handle
// behind the option helpers, and the tips, messages and log lines the managers and their
// listeners share. The three operations are empty here.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/core/MessageManager.h"
#include "sdk/ads/AdNativeManager.h"
#include "sdk/ads/LoadedAd.h"
#include "sdk/ads/NetworkNativeOptions.h"
#include "sdk/ads/VideoOption.h"

namespace tesmaru {

class BaseAdMgr {
 public:
  // Width of the game's screen in the canvas units the ad SDK lays its overlays out in.
  static constexpr float kScreenWidth = 1080.0f;

  static constexpr std::string_view kTipAdBusy = "当前广告繁忙请稍后再试";
  static constexpr std::string_view kTipLoadFirst = "请先加载广告或等广告加载完成";
  static constexpr std::string_view kTipSplashLoadFirst = "请先加载广告或等待广告加载完成";
  static constexpr std::string_view kTipLoadTimeout = "当前广告加载超时!";

  virtual ~BaseAdMgr() = default;

  // `isExpress` false prefers express (template-rendered) adverts, true does not.
  virtual void PreloadAd(const std::string& adId, bool isExpress) { (void)adId, (void)isExpress; }
  virtual void ShowAd(const std::string& adId) { (void)adId; }
  virtual void LoadAndShowAd(const std::string& adId, bool isExpress) { (void)adId, (void)isExpress; }

  bool isLoadSuccess() const { return m_isLoadSuccess; }
  void setLoadSuccess(bool value) { m_isLoadSuccess = value; }

  // The SDK manager's option objects; none while the SDK hands out no manager.
  std::optional<sdk::VideoOption> getRewardVideoTTVideoOption(bool muted);
  std::optional<sdk::NetworkNativeOptions> getAdmobNativeAdOptions();
  std::optional<sdk::VideoOption> getFullVideoOrFeedTTVideoOption(bool useExpress2IfCanForGDT, bool muted);

  // A transient tip for the player.
  static void ShowTip(std::string_view text);
  static void Send(std::string_view msgType, const MessageManager::Payload& objs = {});
  // "<what> OnAdShow preEcpm: .. ritId: .. network: ..", or a note that no ad is held.
  static void LogShownAd(std::string_view what, const sdk::LoadedAd* ad);

 protected:
  // Fetched on the first option request that finds the SDK ready, then kept.
  std::shared_ptr<sdk::AdNativeManager> mAdManager;
  bool m_isLoadSuccess = false;

 private:
  sdk::AdNativeManager* AdManager();
};

}  // namespace tesmaru
