#pragma once
// Results of a native load that is to be shown at once: the first ad is held and shown;
// failures are silent for the player and lower isNativeAdReady.
#include <memory>

#include "sdk/ads/IFeedAdListener.h"

namespace tesmaru {

class NativeAdMgr;

class FeedAdListener : public sdk::IFeedAdListener {
 public:
  explicit FeedAdListener(std::weak_ptr<NativeAdMgr> mgr) : m_curMgr(std::move(mgr)) {}

  void OnError(int code, const std::string& message) override;
  void OnFeedAdLoad(const std::vector<sdk::FeedAdMaterial>& list,
                    const std::vector<std::shared_ptr<sdk::NativeExpressAd>>& nativeAds) override;
  void OnWaterfallRitFillFail(const sdk::WaterfallFillFailInfo& info) override;

 private:
  std::weak_ptr<NativeAdMgr> m_curMgr;
};

}  // namespace tesmaru
