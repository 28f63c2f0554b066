/*
 * Reacts to what happens to a banner on screen, keeping the shared ready flag down and announcing
 * a dismissal by message.
 */
#include "client/ads/BannerAdInteractionCallback.h"

#include "client/account/UserInfoManager.h"
#include "client/ads/BannerAdMgr.h"
#include "client/core/MsgType.h"
#include "engine/core/Log.h"

namespace tesmaru {

void BannerAdInteractionCallback::OnAdShow() {
  // Locking keeps the manager, and with it the banner, alive while it is logged; without a manager
  // LogShownAd gets null and says so.
  auto mgr = m_curMgr.lock();
  BaseAdMgr::LogShownAd("BannerAdInteractionCallback", mgr ? mgr->bannerAd.get() : nullptr);
  UserInfoManager::instance().isBannerAdReady = false;
}

void BannerAdInteractionCallback::OnAdDismiss() {
  engine::Log::Info("BannerAdInteractionCallback OnAdDismiss");
  UserInfoManager::instance().isBannerAdReady = false;
  BaseAdMgr::Send(MsgType::PangleAdMsg::kBannerAdShowMsg);
}

void BannerAdInteractionCallback::OnAdClicked() { engine::Log::Info("BannerAdInteractionCallback OnAdClicked"); }

}  // namespace tesmaru
