/*
 * Forwards each advert request to the installed advertiser if there is one, and otherwise to the
 * ad layer. There, play requests go to PangleAdManager, close requests to AdUnitRouter, and the
 * on-screen question to the SDK. The installed pointer is read on every call, so a change applies
 * from the next request.
 */
#include "client/game/GameAdvertiser.h"

#include "client/ads/AdUnitRouter.h"
#include "client/ads/PangleAdManager.h"
#include "engine/core/Log.h"
#include "sdk/ads/AdSdk.h"

namespace tesmaru {

void GameAdvertiser::PlayAdByType(PangleAdType type, const PangleVideoCallBack& callBack, const std::string& codeId) {
  if (s_advertiser) {
    s_advertiser->PlayAdByType(type, callBack, codeId);
  } else if (PangleAdManager* ads = PangleAdManager::instance()) {
    ads->PlayAdByType(type, callBack, codeId);
  } else {
    engine::Log::Warning("no ad layer: " + std::string(PangleAdTypeName(type)) + " ends as ACT_CLOSE");
    // The caller still needs an outcome: FailView, for one, clears isPlayAd and closes only from
    // its callback.
    if (callBack) callBack(AdCompleteType::ACT_CLOSE, "");
  }
}

void GameAdvertiser::TryPlayPreLoadAd(PangleAdType type, const std::string& codeId) {
  if (s_advertiser) {
    s_advertiser->TryPlayPreLoadAd(type, codeId);
  } else if (PangleAdManager* ads = PangleAdManager::instance()) {
    ads->TryPlayPreLoadAd(type, codeId);
  }
}

void GameAdvertiser::CloseNative() {
  if (s_advertiser) {
    s_advertiser->CloseNative();
  } else {
    AdUnitRouter::CloseNative();
  }
}

void GameAdvertiser::CloseBanner() {
  if (s_advertiser) {
    s_advertiser->CloseBanner();
  } else {
    AdUnitRouter::CloseBanner();
  }
}

bool GameAdvertiser::VideoOnScreen() {
  if (s_advertiser) return s_advertiser->VideoOnScreen();
  return sdk::AdSdk::Get().videoShowing();
}

}  // namespace tesmaru
