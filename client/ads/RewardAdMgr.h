#pragma once
// The rewarded-video manager: every request loads a video and shows it as soon as it is
// cached; its listeners end every request with "Msg.PangleAdMsg.kPangleAdShowEndMsg".
// Made only through std::make_shared (its listeners keep a weak reference to it).
#include <memory>
#include <string>

#include "client/ads/BaseAdMgr.h"
#include "sdk/ads/RewardVideoAd.h"

namespace tesmaru {

class RewardAdMgr : public BaseAdMgr, public std::enable_shared_from_this<RewardAdMgr> {
 public:
  static constexpr std::string_view kRewardName = "金币";
  static constexpr int kRewardAmount = 3;

  // Rewarded videos are never held back: the same as LoadAndShowAd.
  void PreloadAd(const std::string& adId, bool isExpress) override;
  void ShowAd(const std::string& adId) override;
  void LoadAndShowAd(const std::string& adId, bool isExpress) override;

  // The video of the last load, kept for its readiness query and its show.
  std::shared_ptr<sdk::RewardVideoAd> rewardAd;
};

}  // namespace tesmaru
