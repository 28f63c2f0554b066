#pragma once
// Events of a shown banner.
namespace sdk {

class IBannerAdInteractionListener {
 public:
  virtual ~IBannerAdInteractionListener() = default;
  virtual void OnAdShow() {}
  virtual void OnAdDismiss() {}
  virtual void OnAdClicked() {}
};

}  // namespace sdk
