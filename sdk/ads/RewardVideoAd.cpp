/*
 * Hands showing to AdSdk; the static cast restores the derived type, because shared_from_this()
 * yields only a LoadedAd pointer.
 */
#include "sdk/ads/RewardVideoAd.h"

#include "sdk/ads/AdSdk.h"

namespace sdk {

void RewardVideoAd::ShowRewardVideoAd(std::shared_ptr<IRewardAdInteractionListener> listener, AdSceneInfo scene) {
  AdSdk::Get().ShowReward(std::static_pointer_cast<RewardVideoAd>(shared_from_this()), std::move(listener), scene);
}

}  // namespace sdk
