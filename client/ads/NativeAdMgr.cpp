/*
 * Requests a native card and puts the held one on screen. Both load paths send the same slot and
 * differ in their listener; FeedAdListener stores the card and shows it at once through
 * ShowExpressAd, the step ShowAd also ends in. expressNativeAd is the shared state: listeners fill
 * it, and the interaction callback clears it after use.
 */
#include "client/ads/NativeAdMgr.h"

#include "client/account/UserInfoManager.h"
#include "client/ads/FeedAdListener.h"
#include "client/ads/NativeAdInteractionCallback.h"
#include "client/ads/PreFeedAdListener.h"
#include "engine/core/Log.h"
#include "sdk/ads/AdSdk.h"

namespace tesmaru {

sdk::AdSlot NativeAdMgr::MakeSlot(const std::string& adId, bool isExpress) {
  sdk::AdSlot slot;
  slot.codeId = adId;
  slot.networkNativeOptions = getAdmobNativeAdOptions();
  // Inverted on purpose of the parameter's meaning: isExpress false asks for express adverts.
  slot.preferExpress = !isExpress;
  slot.videoOption = getFullVideoOrFeedTTVideoOption(false, true);
  slot.expressViewWidth = kScreenWidth;
  slot.expressViewHeight = kExpressViewHeight;
  slot.adCount = 1;
  return slot;
}

void NativeAdMgr::PreloadAd(const std::string& adId, bool isExpress) {
  engine::Log::Info("NativeAdMgr PreloadAd: " + adId);
  sdk::AdSdk::Get().LoadNativeExpressAd(MakeSlot(adId, isExpress), std::make_shared<PreFeedAdListener>(weak_from_this()));
  m_isLoadSuccess = true;
  // While this is down, TryPlayPreLoadAd loads a new card instead of showing a held one.
  UserInfoManager::instance().isNativeAdReady = false;
}

void NativeAdMgr::LoadAndShowAd(const std::string& adId, bool isExpress) {
  engine::Log::Info("NativeAdMgr LoadAndShowAd: " + adId);
  sdk::AdSdk::Get().LoadNativeExpressAd(MakeSlot(adId, isExpress), std::make_shared<FeedAdListener>(weak_from_this()));
  m_isLoadSuccess = true;
}

void NativeAdMgr::ShowAd(const std::string& adId) {
  // The held pointer decides here, not m_isLoadSuccess, which goes up as soon as a request is
  // sent. The ad id is only logged and does not select a card.
  if (!expressNativeAd) {
    engine::Log::Info("NativeAdMgr ShowAd: no native ad is held (" + adId + ")");
    return;
  }
  engine::Log::Info("NativeAdMgr ShowAd: " + expressNativeAd->codeId());
  ShowExpressAd(expressNativeAd);
}

void NativeAdMgr::ShowExpressAd(const std::shared_ptr<sdk::NativeExpressAd>& ad) {
  // Attached before the show so that its events find a listener. The callback gets this card as
  // well as the manager, which lets a late dismiss be told apart from one for the next card.
  ad->SetExpressInteractionListener(std::make_shared<NativeAdInteractionCallback>(weak_from_this(), ad));
  ad->ShowExpressAd(0.0f, 0.0f);
}

void NativeAdMgr::DestroyAd() { sdk::AdSdk::Get().DestroyNativeAd(); }

void NativeAdMgr::ClearHeld() {
  nativeAd.reset();
  expressNativeAd.reset();
}

}  // namespace tesmaru
