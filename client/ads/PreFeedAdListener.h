#pragma once
// Results of a native preload: the first ad is held and isNativeAdReady raised; a failure
// lowers the flag. Both end the preload with "Msg.PangleAdMsg.kAdPreloadMsg" (PAT_NATIVE);
// a load without ads sends nothing.
#include <memory>

#include "sdk/ads/IFeedAdListener.h"

namespace tesmaru {

class NativeAdMgr;

class PreFeedAdListener : public sdk::IFeedAdListener {
 public:
  explicit PreFeedAdListener(std::weak_ptr<NativeAdMgr> mgr) : m_curMgr(std::move(mgr)) {}

  void OnError(int code, const std::string& message) override;
  void OnFeedAdLoad(const std::vector<sdk::FeedAdMaterial>& list,
                    const std::vector<std::shared_ptr<sdk::NativeExpressAd>>& nativeAds) override;
  void OnWaterfallRitFillFail(const sdk::WaterfallFillFailInfo& info) override;

 private:
  std::weak_ptr<NativeAdMgr> m_curMgr;
};

}  // namespace tesmaru
