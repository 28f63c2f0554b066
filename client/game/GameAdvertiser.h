#pragma once
// Where the game views send their advert requests. With no advertiser installed (no ad
// layer in this run) a video ends at once as ACT_CLOSE, as the ad layer itself answers when
// it is not set up, and the banner and native requests are logged and dropped.
#include <string>

#include "client/game/IGameAdvertiser.h"

namespace tesmaru {

class GameAdvertiser {
 public:
  // Not owned; null removes it. The advertiser must outlive its installation.
  static void Install(IGameAdvertiser* advertiser) { s_advertiser = advertiser; }
  static IGameAdvertiser* installed() { return s_advertiser; }

  static void PlayAdByType(PangleAdType type, const PangleVideoCallBack& callBack, const std::string& codeId);
  static void TryPlayPreLoadAd(PangleAdType type, const std::string& codeId);
  static void CloseNative();
  static void CloseBanner();

 private:
  static inline IGameAdvertiser* s_advertiser = nullptr;
};

}  // namespace tesmaru
