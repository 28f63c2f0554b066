/*
 * Shows a splash as soon as it loads, and otherwise lowers isSplashAdReady and ends the splash. A
 * successful load does not raise that flag, since this splash is used at once.
 */
#include "client/ads/SplashAdListener.h"

#include "client/account/UserInfoManager.h"
#include "client/ads/SplashAdMgr.h"
#include "client/core/MsgType.h"
#include "engine/core/Log.h"

namespace tesmaru {

void SplashAdListener::OnError(int code, const std::string& message) {
  engine::Log::Info("SplashAdListener OnError: " + std::to_string(code) + " " + message);
  UserInfoManager::instance().isSplashAdReady = false;
  BaseAdMgr::Send(MsgType::PangleAdMsg::kSplashAdEndMsg);
}

void SplashAdListener::OnSplashAdLoad(std::shared_ptr<sdk::SplashAd> ad) {
  engine::Log::Info("SplashAdListener OnSplashAdLoad");
  auto mgr = m_curMgr.lock();
  if (!mgr) return;
  mgr->splashAd = std::move(ad);
  // ShowAd tests both the object and this flag, so both are set before the call. Its id is used
  // only in the log line for a missing splash.
  mgr->setLoadSuccess(true);
  mgr->ShowAd("");
}

void SplashAdListener::OnAdLoadTimeout() {
  engine::Log::Info("SplashAdListener OnAdLoadTimeout");
  BaseAdMgr::ShowTip(BaseAdMgr::kTipLoadTimeout);
  UserInfoManager::instance().isSplashAdReady = false;
  BaseAdMgr::Send(MsgType::PangleAdMsg::kSplashAdEndMsg);
}

}  // namespace tesmaru
