/*
 * Takes a full-screen preload through two successful steps: the load hands over the ad object, and
 * the later cached event marks it as loaded in the manager and ready in UserInfoManager. Nothing
 * is shown from here. PreloadEnded runs at both steps, so a preload that loads and then caches
 * sends its message twice.
 */
#include "client/ads/PreLoadInterstitialFullAdListener.h"

#include "client/account/UserInfoManager.h"
#include "client/ads/AdCompleteType.h"
#include "client/ads/InterstitialFullAdMgr.h"
#include "client/ads/PangleAdType.h"
#include "client/core/MsgType.h"
#include "engine/core/Log.h"

namespace tesmaru {

namespace {

void PreloadEnded() { BaseAdMgr::Send(MsgType::PangleAdMsg::kAdPreloadMsg, {PangleAdType::PAT_FULLSCREEN}); }

}  // namespace

void PreLoadInterstitialFullAdListener::OnError(int code, const std::string& message) {
  engine::Log::Info("PreLoadInterstitialFullAdListener OnError: " + std::to_string(code) + " " + message);
  BaseAdMgr::Send(MsgType::GlobalMsg::kPreloadAdMsg, {AdCompleteType::ACT_FAILED, std::string()});
  PreloadEnded();
}

void PreLoadInterstitialFullAdListener::OnFullScreenVideoAdLoad(std::shared_ptr<sdk::FullScreenVideoAd> ad) {
  engine::Log::Info("PreLoadInterstitialFullAdListener OnFullScreenVideoAdLoad");
  // Only the object is stored here; the load flag waits for the cached event.
  if (auto mgr = m_curMgr.lock()) mgr->fullScreenAd = std::move(ad);
  PreloadEnded();
}

void PreLoadInterstitialFullAdListener::OnFullScreenVideoAdCached() {
  engine::Log::Info("PreLoadInterstitialFullAdListener OnFullScreenVideoAdCached");
  // Without a manager only this flag is skipped; the shared ready flag is still raised.
  if (auto mgr = m_curMgr.lock()) mgr->setLoadSuccess(true);
  UserInfoManager::instance().isFullScreenAdReady = true;
  PreloadEnded();
}

}  // namespace tesmaru
