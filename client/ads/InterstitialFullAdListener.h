#pragma once
// Load results of a full-screen video that is to be shown at once: a failure ends the
// request with the busy tip, a cached video is shown.
#include <memory>

#include "sdk/ads/IFullScreenVideoAdListener.h"

namespace tesmaru {

class InterstitialFullAdMgr;

class InterstitialFullAdListener : public sdk::IFullScreenVideoAdListener {
 public:
  explicit InterstitialFullAdListener(std::weak_ptr<InterstitialFullAdMgr> mgr) : m_curMgr(std::move(mgr)) {}

  void OnError(int code, const std::string& message) override;
  void OnFullScreenVideoAdLoad(std::shared_ptr<sdk::FullScreenVideoAd> ad) override;
  void OnFullScreenVideoAdCached() override;

 private:
  std::weak_ptr<InterstitialFullAdMgr> m_curMgr;
};

}  // namespace tesmaru
