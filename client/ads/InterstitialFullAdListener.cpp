/*
 * Carries a load-and-show request from load to screen: the loaded video is stored in the manager,
 * and once it is cached the manager is told to show it. An error instead sends ACT_FAILED, so the
 * callback waiting in PangleAdManager is still answered.
 */
#include "client/ads/InterstitialFullAdListener.h"

#include "client/ads/AdCompleteType.h"
#include "client/ads/InterstitialFullAdMgr.h"
#include "client/core/MsgType.h"
#include "engine/core/Log.h"

namespace tesmaru {

void InterstitialFullAdListener::OnError(int code, const std::string& message) {
  engine::Log::Info("InterstitialFullAdListener OnError: " + std::to_string(code) + " " + message);
  BaseAdMgr::ShowTip(BaseAdMgr::kTipAdBusy);
  BaseAdMgr::Send(MsgType::PangleAdMsg::kPangleFullAdShowEndMsg, {AdCompleteType::ACT_FAILED, std::string()});
}

void InterstitialFullAdListener::OnFullScreenVideoAdLoad(std::shared_ptr<sdk::FullScreenVideoAd> ad) {
  engine::Log::Info("InterstitialFullAdListener OnFullScreenVideoAdLoad");
  if (auto mgr = m_curMgr.lock()) mgr->fullScreenAd = std::move(ad);
}

void InterstitialFullAdListener::OnFullScreenVideoAdCached() {
  engine::Log::Info("InterstitialFullAdListener OnFullScreenVideoAdCached");
  auto mgr = m_curMgr.lock();
  if (!mgr) return;
  // Has to come before ShowAd, which refuses with a tip and ACT_FAILED while this flag is down.
  mgr->setLoadSuccess(true);
  mgr->ShowAd("");
}

}  // namespace tesmaru
