#pragma once
// Events of a shown native card: shown or dismissed, the held ad is dropped and
// "Msg.PangleAdMsg.kNativeAdShowMsg" asks for the next one; every render result lowers
// isNativeAdReady.
#include <memory>
#include <string>

#include "sdk/ads/INativeAdInteractionListener.h"

namespace tesmaru {

class NativeAdMgr;

class NativeAdInteractionCallback : public sdk::INativeAdInteractionListener {
 public:
  explicit NativeAdInteractionCallback(std::weak_ptr<NativeAdMgr> mgr) : m_curMgr(std::move(mgr)) {}

  void OnAdShow(int index) override;
  void OnAdDismiss(int index) override;
  void OnRenderFail(const std::string& msg, int code) override;
  void OnRenderSuccess(float width, float height) override;
  void OnAdClicked(int index) override;

 private:
  void Used(const std::string& what);

  std::weak_ptr<NativeAdMgr> m_curMgr;
};

}  // namespace tesmaru
