#pragma once
// Results of a banner preload: each ends the preload with "Msg.PangleAdMsg.kAdPreloadMsg"
// (PAT_BANNER); a loaded banner is marked ready, a failure lowers isBannerAdReady.
#include <memory>

#include "sdk/ads/IBannerAdListener.h"

namespace tesmaru {

class BannerAdMgr;

class BannerAdPreCallback : public sdk::IBannerAdListener {
 public:
  explicit BannerAdPreCallback(std::weak_ptr<BannerAdMgr> mgr) : m_curMgr(std::move(mgr)) {}

  void OnError(int code, const std::string& message) override;
  void OnWaterfallRitFillFail(const sdk::WaterfallFillFailInfo& info) override;
  void OnBannerAdLoad(std::shared_ptr<sdk::BannerAd> ad) override;

 private:
  void Failed(const std::string& what);

  std::weak_ptr<BannerAdMgr> m_curMgr;
};

}  // namespace tesmaru
