#pragma once
// Events of a native (feed) advert card: rendered, shown, clicked, dismissed.
#include <string>

namespace sdk {

class INativeAdInteractionListener {
 public:
  virtual ~INativeAdInteractionListener() = default;
  virtual void OnAdShow(int /*index*/) {}
  virtual void OnAdDismiss(int /*index*/) {}
  virtual void OnRenderFail(const std::string& /*msg*/, int /*code*/) {}
  virtual void OnRenderSuccess(float /*width*/, float /*height*/) {}
  virtual void OnAdClicked(int /*index*/) {}
};

}  // namespace sdk
