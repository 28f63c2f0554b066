/*
 * Finishes a load-and-show request: the loaded banner is handed to the manager and shown in the
 * same step, and both failure paths log and lower the shared ready flag.
 */
#include "client/ads/BannerAdCallback.h"

#include "client/account/UserInfoManager.h"
#include "client/ads/BannerAdMgr.h"
#include "engine/core/Log.h"

namespace tesmaru {

void BannerAdCallback::OnError(int code, const std::string& message) {
  engine::Log::Info("BannerAdCallback OnError: " + std::to_string(code) + " " + message);
  UserInfoManager::instance().isBannerAdReady = false;
}

void BannerAdCallback::OnWaterfallRitFillFail(const sdk::WaterfallFillFailInfo& info) {
  engine::Log::Info("BannerAdCallback OnWaterfallRitFillFail: " + info.codeId + " " + std::to_string(info.code) + " " +
                    info.message);
  UserInfoManager::instance().isBannerAdReady = false;
}

void BannerAdCallback::OnBannerAdLoad(std::shared_ptr<sdk::BannerAd> ad) {
  engine::Log::Info("BannerAdCallback OnBannerAdLoad");
  auto mgr = m_curMgr.lock();
  // The manager may be gone by the time the load ends; the banner is then dropped unshown.
  if (!mgr) return;
  mgr->bannerAd = std::move(ad);
  // ShowAd uses its id just for the log, so an empty one does no harm.
  mgr->ShowAd("");
}

}  // namespace tesmaru
