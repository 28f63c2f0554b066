#pragma once
// Results of a splash preload: a loaded splash is marked ready; an error or a time-out
// lowers the flag and ends the splash. Each ends the preload with
// "Msg.PangleAdMsg.kAdPreloadMsg" (PAT_SPLASH).
#include <memory>

#include "sdk/ads/ISplashAdListener.h"

namespace tesmaru {

class SplashAdMgr;

class PreSplashAdListener : public sdk::ISplashAdListener {
 public:
  explicit PreSplashAdListener(std::weak_ptr<SplashAdMgr> mgr) : m_curMgr(std::move(mgr)) {}

  void OnError(int code, const std::string& message) override;
  void OnSplashAdLoad(std::shared_ptr<sdk::SplashAd> ad) override;
  void OnAdLoadTimeout() override;

 private:
  std::weak_ptr<SplashAdMgr> m_curMgr;
};

}  // namespace tesmaru
