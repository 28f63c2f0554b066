/*
 * Stores a preloaded splash in its manager for a later ShowAd and mirrors the result in
 * isSplashAdReady. Failures send two messages, first the end of the splash and then the end of the
 * preload, while success sends only the second, since the splash has yet to be shown.
 */
#include "client/ads/PreSplashAdListener.h"

#include "client/account/UserInfoManager.h"
#include "client/ads/PangleAdType.h"
#include "client/ads/SplashAdMgr.h"
#include "client/core/MsgType.h"
#include "engine/core/Log.h"

namespace tesmaru {

namespace {

void PreloadEnded() { BaseAdMgr::Send(MsgType::PangleAdMsg::kAdPreloadMsg, {PangleAdType::PAT_SPLASH}); }

}  // namespace

void PreSplashAdListener::OnError(int code, const std::string& message) {
  engine::Log::Info("PreSplashAdListener OnError: " + std::to_string(code) + " " + message);
  UserInfoManager::instance().isSplashAdReady = false;
  BaseAdMgr::Send(MsgType::PangleAdMsg::kSplashAdEndMsg);
  PreloadEnded();
}

void PreSplashAdListener::OnSplashAdLoad(std::shared_ptr<sdk::SplashAd> ad) {
  engine::Log::Info("PreSplashAdListener OnSplashAdLoad");
  if (auto mgr = m_curMgr.lock()) {
    // The object and the flag are set together because SplashAdMgr::ShowAd needs both; with either
    // missing it ends the splash instead.
    mgr->splashAd = std::move(ad);
    mgr->setLoadSuccess(true);
  }
  PreloadEnded();
  UserInfoManager::instance().isSplashAdReady = true;
}

void PreSplashAdListener::OnAdLoadTimeout() {
  engine::Log::Info("PreSplashAdListener OnAdLoadTimeout");
  UserInfoManager::instance().isSplashAdReady = false;
  BaseAdMgr::ShowTip(BaseAdMgr::kTipLoadTimeout);
  BaseAdMgr::Send(MsgType::PangleAdMsg::kSplashAdEndMsg);
  PreloadEnded();
}

}  // namespace tesmaru
