#pragma once
// Events of a full-screen video while it is shown.
#include <string>

#include "sdk/ads/WaterfallFillFailInfo.h"

namespace sdk {

class IFullScreenVideoAdInteractionListener {
 public:
  virtual ~IFullScreenVideoAdInteractionListener() = default;
  virtual void OnAdShow() {}
  virtual void OnAdClicked() {}
  virtual void OnAdOpened() {}
  virtual void OnAdLeftApplication() {}
  virtual void OnAdClose() {}
  virtual void OnVideoComplete() {}
  virtual void OnSkippedVideo() {}
  virtual void OnAdShowFailed(int /*errcode*/, const std::string& /*errorMsg*/) {}
  virtual void OnVideoError() {}
  virtual void OnWaterfallRitFillFail(const WaterfallFillFailInfo& /*info*/) {}
};

}  // namespace sdk
