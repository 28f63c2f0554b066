/*
 * Gives the ad-unit managers their common helpers: access to the SDK's native manager, the option
 * objects built by it, and shortcuts for tips, messages and logging.
 */
#include "client/ads/BaseAdMgr.h"

#include "client/ui/ScreenManager.h"
#include "engine/core/Log.h"
#include "sdk/ads/AdSdk.h"

namespace tesmaru {

// Fetched on first use and then kept. A null result is not remembered, so the next call asks the
// SDK again. The returned pointer is still owned by mAdManager.
sdk::AdNativeManager* BaseAdMgr::AdManager() {
  if (!mAdManager) mAdManager = sdk::AdSdk::Get().GetAdNativeManager();
  return mAdManager.get();
}

std::optional<sdk::VideoOption> BaseAdMgr::getRewardVideoTTVideoOption(bool muted) {
  if (sdk::AdNativeManager* manager = AdManager()) return manager->GetRewardVideoOption(muted);
  // An empty result means there was no native manager to ask, so callers must check before using
  // the options.
  return std::nullopt;
}

std::optional<sdk::NetworkNativeOptions> BaseAdMgr::getAdmobNativeAdOptions() {
  if (sdk::AdNativeManager* manager = AdManager()) return manager->GetAdmobNativeAdOptions();
  return std::nullopt;
}

std::optional<sdk::VideoOption> BaseAdMgr::getFullVideoOrFeedTTVideoOption(bool useExpress2IfCanForGDT, bool muted) {
  if (sdk::AdNativeManager* manager = AdManager()) {
    return manager->GetFullVideoOrFeedVideoOption(useExpress2IfCanForGDT, muted);
  }
  return std::nullopt;
}

void BaseAdMgr::ShowTip(std::string_view text) { ScreenManager::instance().ShowTip(std::string(text), false, true); }

void BaseAdMgr::Send(std::string_view msgType, const MessageManager::Payload& objs) {
  MessageManager::Dispatch(msgType, objs);
}

void BaseAdMgr::LogShownAd(std::string_view what, const sdk::LoadedAd* ad) {
  // A show event can arrive when no banner is held, for instance after its manager has gone.
  if (!ad) {
    engine::Log::Info(std::string(what) + " OnAdShow (no loaded ad held)");
    return;
  }
  engine::Log::Info(std::string(what) + " OnAdShow preEcpm: " + ad->GetPreEcpm() +
                    " ritId: " + ad->GetAdNetworkRitId() + " network: " + ad->GetAdNetworkPlatformName());
}

}  // namespace tesmaru
