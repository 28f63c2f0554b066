/*
 * Reports how a banner preload ended. Success and failure both set the shared ready flag first and
 * then send the same message, so a receiver must read isBannerAdReady to tell them apart.
 */
#include "client/ads/BannerAdPreCallback.h"

#include "client/account/UserInfoManager.h"
#include "client/ads/BannerAdMgr.h"
#include "client/ads/PangleAdType.h"
#include "client/core/MsgType.h"
#include "engine/core/Log.h"

namespace tesmaru {

namespace {

void PreloadEnded() { BaseAdMgr::Send(MsgType::PangleAdMsg::kAdPreloadMsg, {PangleAdType::PAT_BANNER}); }

}  // namespace

// The common path of both failure events. The flag is lowered before the message goes out, so a
// handler that runs during the dispatch already sees the result.
void BannerAdPreCallback::Failed(const std::string& what) {
  UserInfoManager::instance().isBannerAdReady = false;
  engine::Log::Info("BannerAdPreCallback " + what);
  PreloadEnded();
}

void BannerAdPreCallback::OnError(int code, const std::string& message) {
  Failed("OnError: " + std::to_string(code) + " " + message);
}

void BannerAdPreCallback::OnWaterfallRitFillFail(const sdk::WaterfallFillFailInfo& info) {
  Failed("OnWaterfallRitFillFail: " + info.codeId + " " + std::to_string(info.code) + " " + info.message);
}

void BannerAdPreCallback::OnBannerAdLoad(std::shared_ptr<sdk::BannerAd> ad) {
  engine::Log::Info("BannerAdPreCallback OnBannerAdLoad");
  if (auto mgr = m_curMgr.lock()) mgr->bannerAd = std::move(ad);
  UserInfoManager::instance().isBannerAdReady = true;
  // Comes last, so that handlers find the flag already raised.
  PreloadEnded();
}

}  // namespace tesmaru
