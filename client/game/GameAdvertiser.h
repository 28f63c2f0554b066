#pragma once
// Where the game views send their advert requests: to the ad orchestrator
// (PangleAdManager) and the ad-unit router, or to an advertiser installed in their place
// (tests). With neither (no ad layer in this scene) a video ends at once as ACT_CLOSE, as
// the orchestrator itself answers before the SDK is set up, and the banner and native
// requests are dropped.
#include <string>

#include "client/game/IGameAdvertiser.h"

namespace tesmaru {

class GameAdvertiser {
 public:
  // Not owned; null goes back to the ad layer. It must outlive its installation.
  static void Install(IGameAdvertiser* advertiser) { s_advertiser = advertiser; }
  static IGameAdvertiser* installed() { return s_advertiser; }

  static void PlayAdByType(PangleAdType type, const PangleVideoCallBack& callBack, const std::string& codeId);
  static void TryPlayPreLoadAd(PangleAdType type, const std::string& codeId);
  static void CloseNative();
  static void CloseBanner();
  // Whether a video advert is still on screen (until the player has closed it).
  static bool VideoOnScreen();

 private:
  static inline IGameAdvertiser* s_advertiser = nullptr;
};

}  // namespace tesmaru
