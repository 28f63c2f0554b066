#pragma once
// A loaded full-screen video. Showing it puts the video overlay (with a skip button after
// three seconds) above the game.
#include <memory>

#include "sdk/ads/IFullScreenVideoAdInteractionListener.h"
#include "sdk/ads/LoadedAd.h"

namespace sdk {

class FullScreenVideoAd : public LoadedAd {
 public:
  explicit FullScreenVideoAd(AdSlot slot) : LoadedAd(AdKind::FullScreenVideo, std::move(slot)) {}
  void ShowFullScreenVideoAd(std::shared_ptr<IFullScreenVideoAdInteractionListener> listener);
};

}  // namespace sdk
