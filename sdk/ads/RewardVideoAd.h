#pragma once
// A loaded rewarded video. Showing it puts the video overlay above the game.
#include <memory>

#include "sdk/ads/AdSceneInfo.h"
#include "sdk/ads/IRewardAdInteractionListener.h"
#include "sdk/ads/LoadedAd.h"

namespace sdk {

class RewardVideoAd : public LoadedAd {
 public:
  explicit RewardVideoAd(AdSlot slot) : LoadedAd(AdKind::RewardVideo, std::move(slot)) {}
  void ShowRewardVideoAd(std::shared_ptr<IRewardAdInteractionListener> listener, AdSceneInfo scene = {});
  int shownSceneType() const { return m_sceneType; }

 private:
  friend class AdSdk;
  int m_sceneType = 0;
};

}  // namespace sdk
