#pragma once
// Results of a banner load.
#include <memory>
#include <string>

#include "sdk/ads/WaterfallFillFailInfo.h"

namespace sdk {

class BannerAd;

class IBannerAdListener {
 public:
  virtual ~IBannerAdListener() = default;
  virtual void OnError(int /*code*/, const std::string& /*message*/) {}
  virtual void OnWaterfallRitFillFail(const WaterfallFillFailInfo& /*info*/) {}
  virtual void OnBannerAdLoad(std::shared_ptr<BannerAd> /*ad*/) {}
};

}  // namespace sdk
