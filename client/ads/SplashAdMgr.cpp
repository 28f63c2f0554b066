/*
 * Builds the splash request and chooses what happens when it loads. PreloadAd uses
 * PreSplashAdListener, which keeps the ad for a later ShowAd, while LoadAndShowAd uses
 * SplashAdListener, which calls ShowAd itself. Both set the fallback source before the request and
 * share MakeSlot, so they differ in listener, time-out and ready flag.
 */
#include "client/ads/SplashAdMgr.h"

#include "client/account/UserInfoManager.h"
#include "client/ads/PreSplashAdListener.h"
#include "client/ads/SplashAdInteractionListener.h"
#include "client/ads/SplashAdListener.h"
#include "client/config/BuildSettings.h"
#include "client/core/MsgType.h"
#include "engine/core/Log.h"
#include "sdk/ads/AdSdk.h"

namespace tesmaru {

void SplashAdMgr::SetSplashUserData() {
  sdk::SplashUserData data;
  data.adNetwork = "none";
  data.appId = BuildSettings::instance().fallbackPangleAppId();
  data.adUnitId = BuildSettings::instance().fallbackSplashAdId();
  sdk::AdSdk::Get().SetSplashUserData(std::move(data));
}

// Shared by both load paths so that a preloaded splash and an immediate one are requested with the
// same size and download behaviour.
sdk::AdSlot SplashAdMgr::MakeSlot(const std::string& adId, bool isExpress) {
  sdk::AdSlot slot;
  slot.codeId = adId;
  slot.splashButtonType = sdk::AdSlot::SplashButtonType::DownloadBar;
  slot.downloadType = sdk::AdSlot::DownloadType::Popup;
  slot.preferExpress = !isExpress;
  slot.imageAcceptedWidth = 1080;
  slot.imageAcceptedHeight = 1920;
  slot.expressViewWidth = 1080.0f;
  slot.expressViewHeight = 1920.0f;
  return slot;
}

void SplashAdMgr::PreloadAd(const std::string& adId, bool isExpress) {
  engine::Log::Info("SplashAdMgr PreloadAd: " + adId);
  SetSplashUserData();
  // The preload waits up to 3 seconds, against 5 for an immediate show. The load listener handles
  // the result of the request, and the interaction listener handles what happens on screen.
  sdk::AdSdk::Get().LoadSplashAd(MakeSlot(adId, isExpress), std::make_shared<PreSplashAdListener>(weak_from_this()),
                                 kPreloadTimeoutSeconds,
                                 std::make_shared<SplashAdInteractionListener>(weak_from_this()));
  // A new preload withdraws the ready mark; PreSplashAdListener raises it again once a splash has
  // loaded.
  UserInfoManager::instance().isSplashAdReady = false;
}

void SplashAdMgr::LoadAndShowAd(const std::string& adId, bool isExpress) {
  engine::Log::Info("SplashAdMgr LoadAndShowAd: " + adId);
  SetSplashUserData();
  sdk::AdSdk::Get().LoadSplashAd(MakeSlot(adId, isExpress), std::make_shared<SplashAdListener>(weak_from_this()),
                                 kLoadAndShowTimeoutSeconds,
                                 std::make_shared<SplashAdInteractionListener>(weak_from_this()));
}

void SplashAdMgr::ShowAd(const std::string& adId) {
  if (!m_isLoadSuccess || !splashAd) {
    engine::Log::Info("SplashAdMgr ShowAd: no splash is loaded (" + adId + ")");
    ShowTip(kTipSplashLoadFirst);
    // Whoever waits for the splash (start-up, under the loading screen) must hear that
    // there will be none.
    Send(MsgType::PangleAdMsg::kSplashAdEndMsg);
    return;
  }
  // The load flag is left standing here; SplashAdInteractionListener lowers it when the splash
  // appears, is skipped or is closed.
  splashAd->ShowSplashAd(std::make_shared<SplashAdInteractionListener>(weak_from_this()));
}

}  // namespace tesmaru
