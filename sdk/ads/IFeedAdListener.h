#pragma once
// Results of a native (feed) load: an error, a waterfall without fill, or the loaded ads
// (the raw materials and the showable ads, in the same order; both may be empty).
#include <memory>
#include <string>
#include <vector>

#include "sdk/ads/FeedAdMaterial.h"
#include "sdk/ads/WaterfallFillFailInfo.h"

namespace sdk {

class NativeExpressAd;

class IFeedAdListener {
 public:
  virtual ~IFeedAdListener() = default;
  virtual void OnError(int /*code*/, const std::string& /*message*/) {}
  virtual void OnFeedAdLoad(const std::vector<FeedAdMaterial>& /*list*/,
                            const std::vector<std::shared_ptr<NativeExpressAd>>& /*nativeAds*/) {}
  virtual void OnWaterfallRitFillFail(const WaterfallFillFailInfo& /*info*/) {}
};

}  // namespace sdk
