#pragma once
// A loaded native (feed) advert, shown as a card above the game.
#include <memory>

#include "sdk/ads/INativeAdInteractionListener.h"
#include "sdk/ads/LoadedAd.h"

namespace sdk {

class NativeExpressAd : public LoadedAd {
 public:
  NativeExpressAd(AdSlot slot, int index) : LoadedAd(AdKind::Feed, std::move(slot)), m_index(index) {}
  int index() const { return m_index; }
  void SetExpressInteractionListener(std::shared_ptr<INativeAdInteractionListener> listener) {
    m_listener = std::move(listener);
  }
  // Shows the card with its top-left corner at (x, y) canvas units from the top-left of
  // the card area; its events go to the listener set above.
  void ShowExpressAd(float x, float y);

 private:
  friend class AdSdk;
  int m_index;
  std::shared_ptr<INativeAdInteractionListener> m_listener;
};

}  // namespace sdk
