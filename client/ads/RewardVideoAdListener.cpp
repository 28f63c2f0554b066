/*
 * Links a rewarded load to its show: the ad is stored when it arrives and shown when it is cached,
 * so the load event has to come first.
 */
#include "client/ads/RewardVideoAdListener.h"

#include "client/ads/AdCompleteType.h"
#include "client/ads/RewardAdMgr.h"
#include "client/core/MsgType.h"
#include "engine/core/Log.h"

namespace tesmaru {

void RewardVideoAdListener::OnError(int code, const std::string& message) {
  engine::Log::Info("RewardVideoAdListener OnError: " + std::to_string(code) + " " + message);
  BaseAdMgr::ShowTip(BaseAdMgr::kTipAdBusy);
  BaseAdMgr::Send(MsgType::PangleAdMsg::kPangleAdShowEndMsg, {AdCompleteType::ACT_FAILED, std::string()});
}

void RewardVideoAdListener::OnRewardVideoAdLoad(std::shared_ptr<sdk::RewardVideoAd> ad) {
  engine::Log::Info("RewardVideoAdListener OnRewardVideoAdLoad");
  if (auto mgr = m_rewardMgr.lock()) mgr->rewardAd = std::move(ad);
}

void RewardVideoAdListener::OnRewardVideoAdCached() {
  engine::Log::Info("RewardVideoAdListener OnRewardVideoAdCached");
  auto mgr = m_rewardMgr.lock();
  // With the manager gone there is nothing to show, and the cached event ends here without a
  // message.
  if (!mgr) return;
  // The flag must be raised before ShowAd, which otherwise refuses and reports a failure. The
  // empty id is harmless because ShowAd ignores it.
  mgr->setLoadSuccess(true);
  mgr->ShowAd("");
}

}  // namespace tesmaru
