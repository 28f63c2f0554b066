#pragma once
// The full-screen video manager: preloads a video into the cache (raising
// isFullScreenAdReady) or loads and shows one at once; its listeners end every show with
// "Msg.PangleAdMsg.kPangleFullAdShowEndMsg". Made only through std::make_shared.
#include <memory>
#include <string>

#include "client/ads/BaseAdMgr.h"
#include "sdk/ads/AdSlot.h"
#include "sdk/ads/FullScreenVideoAd.h"

namespace tesmaru {

class InterstitialFullAdMgr : public BaseAdMgr, public std::enable_shared_from_this<InterstitialFullAdMgr> {
 public:
  void PreloadAd(const std::string& adId, bool isExpress) override;
  void ShowAd(const std::string& adId) override;
  // Always prefers express adverts, whatever `isExpress` says.
  void LoadAndShowAd(const std::string& adId, bool isExpress) override;

  // The video of the last load, kept for its readiness query and its show.
  std::shared_ptr<sdk::FullScreenVideoAd> fullScreenAd;

 private:
  sdk::AdSlot MakeSlot(const std::string& adId, bool preferExpress);
};

}  // namespace tesmaru
