#pragma once
// The advert requests the board and the result views make beyond the full-screen
// placement rule: a video whose outcome matters (the revive), the banner and the native
// card. The ad orchestrator's adapter implements it and installs itself in GameAdvertiser.
#include <string>

#include "client/ads/PangleAdType.h"
#include "client/ads/PangleVideoCallBack.h"

namespace tesmaru {

class IGameAdvertiser {
 public:
  virtual ~IGameAdvertiser() = default;
  // Plays an advert of `type`; `callBack`, when set, gets its outcome exactly once.
  virtual void PlayAdByType(PangleAdType type, PangleVideoCallBack callBack, const std::string& codeId) = 0;
  // Shows a preloaded advert (the native card) without a callback.
  virtual void TryPlayPreLoadAd(PangleAdType type, const std::string& codeId) = 0;
  virtual void CloseNative() = 0;
  virtual void CloseBanner() = 0;
  // Whether a video advert (rewarded or full-screen) is on screen, its end card included.
  virtual bool VideoOnScreen() const { return false; }
};

}  // namespace tesmaru
