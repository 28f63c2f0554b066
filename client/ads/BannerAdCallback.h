#pragma once
// Results of a banner load that is to be shown at once: a loaded banner is shown, a
// failure is silent for the player and lowers isBannerAdReady.
#include <memory>

#include "sdk/ads/IBannerAdListener.h"

namespace tesmaru {

class BannerAdMgr;

class BannerAdCallback : public sdk::IBannerAdListener {
 public:
  explicit BannerAdCallback(std::weak_ptr<BannerAdMgr> mgr) : m_curMgr(std::move(mgr)) {}

  void OnError(int code, const std::string& message) override;
  void OnWaterfallRitFillFail(const sdk::WaterfallFillFailInfo& info) override;
  void OnBannerAdLoad(std::shared_ptr<sdk::BannerAd> ad) override;

 private:
  std::weak_ptr<BannerAdMgr> m_curMgr;
};

}  // namespace tesmaru
