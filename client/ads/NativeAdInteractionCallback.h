#pragma once
// Events of a shown native card: once shown, the held ad is dropped and
// "Msg.PangleAdMsg.kNativeAdShowMsg" asks for the next one; a dismiss does the same only
// while its own card is still the one held, so it never throws away the next card that
// the show's refill has loaded. Every render result lowers isNativeAdReady.
#include <memory>
#include <string>

#include "sdk/ads/INativeAdInteractionListener.h"
#include "sdk/ads/NativeExpressAd.h"

namespace tesmaru {

class NativeAdMgr;

class NativeAdInteractionCallback : public sdk::INativeAdInteractionListener {
 public:
  NativeAdInteractionCallback(std::weak_ptr<NativeAdMgr> mgr, std::weak_ptr<sdk::NativeExpressAd> card)
      : m_curMgr(std::move(mgr)), m_card(std::move(card)) {}

  void OnAdShow(int index) override;
  void OnAdDismiss(int index) override;
  void OnRenderFail(const std::string& msg, int code) override;
  void OnRenderSuccess(float width, float height) override;
  void OnAdClicked(int index) override;

 private:
  void Used(const std::string& what);

  std::weak_ptr<NativeAdMgr> m_curMgr;
  std::weak_ptr<sdk::NativeExpressAd> m_card;  // the card this callback was attached to
};

}  // namespace tesmaru
