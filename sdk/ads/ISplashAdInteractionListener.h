#pragma once
// Events of a shown splash advert; it ends by a skip, a close, its countdown running out,
// or a failure.
#include <string>

#include "sdk/ads/WaterfallFillFailInfo.h"

namespace sdk {

class ISplashAdInteractionListener {
 public:
  virtual ~ISplashAdInteractionListener() = default;
  virtual void OnAdShow() {}
  virtual void OnAdSkip() {}
  virtual void OnAdClose() {}
  virtual void OnAdTimeOver() {}
  virtual void OnWaterfallRitFillFail(const WaterfallFillFailInfo& /*info*/) {}
  virtual void OnAdShowFailed(int /*errcode*/, const std::string& /*errorMsg*/) {}
  virtual void OnAdClicked() {}
};

}  // namespace sdk
