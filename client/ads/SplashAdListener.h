#pragma once
// Results of a splash load that is to be shown at once: a loaded splash is shown; an
// error or a time-out ends the splash.
#include <memory>

#include "sdk/ads/ISplashAdListener.h"

namespace tesmaru {

class SplashAdMgr;

class SplashAdListener : public sdk::ISplashAdListener {
 public:
  explicit SplashAdListener(std::weak_ptr<SplashAdMgr> mgr) : m_curMgr(std::move(mgr)) {}

  void OnError(int code, const std::string& message) override;
  void OnSplashAdLoad(std::shared_ptr<sdk::SplashAd> ad) override;
  void OnAdLoadTimeout() override;

 private:
  std::weak_ptr<SplashAdMgr> m_curMgr;
};

}  // namespace tesmaru
