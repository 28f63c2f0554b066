#pragma once
// Results of a full-screen preload: every result ends the preload with
// "Msg.PangleAdMsg.kAdPreloadMsg" (PAT_FULLSCREEN); a cached video raises
// isFullScreenAdReady; a failure also reports "Msg.GlobalMsg.kPreloadAdMsg" (ACT_FAILED).
#include <memory>

#include "sdk/ads/IFullScreenVideoAdListener.h"

namespace tesmaru {

class InterstitialFullAdMgr;

class PreLoadInterstitialFullAdListener : public sdk::IFullScreenVideoAdListener {
 public:
  explicit PreLoadInterstitialFullAdListener(std::weak_ptr<InterstitialFullAdMgr> mgr) : m_curMgr(std::move(mgr)) {}

  void OnError(int code, const std::string& message) override;
  void OnFullScreenVideoAdLoad(std::shared_ptr<sdk::FullScreenVideoAd> ad) override;
  void OnFullScreenVideoAdCached() override;

 private:
  std::weak_ptr<InterstitialFullAdMgr> m_curMgr;
};

}  // namespace tesmaru
