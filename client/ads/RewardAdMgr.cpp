/*
 * Requests a rewarded video and shows it once its listener reports it cached. LoadAndShowAd fills
 * the slot, RewardVideoAdListener stores the ad, raises the load flag and calls ShowAd, and
 * RewardAdInteractionListener then follows the show. The manager owns the ad while the listeners
 * hold it weakly, so no ownership cycle forms through them.
 */
#include "client/ads/RewardAdMgr.h"

#include "client/account/UserInfoManager.h"
#include "client/ads/AdCompleteType.h"
#include "client/ads/RewardAdInteractionListener.h"
#include "client/ads/RewardVideoAdListener.h"
#include "client/core/MsgType.h"
#include "engine/core/Log.h"
#include "sdk/ads/AdSdk.h"

namespace tesmaru {

void RewardAdMgr::PreloadAd(const std::string& adId, bool isExpress) { LoadAndShowAd(adId, isExpress); }

void RewardAdMgr::LoadAndShowAd(const std::string& adId, bool isExpress) {
  const UserInfoManager& user = UserInfoManager::instance();
  sdk::AdSlot slot;
  slot.codeId = adId;
  slot.imageAcceptedWidth = 1080;
  slot.imageAcceptedHeight = 1920;
  slot.rewardName = std::string(kRewardName);
  slot.rewardAmount = kRewardAmount;
  slot.userId = std::to_string(user.userId);
  slot.mediaExtra = user.videoKey;
  slot.preferExpress = !isExpress;
  slot.videoOption = getRewardVideoTTVideoOption(true);
  engine::Log::Info("RewardAdMgr LoadAndShowAd: " + adId);
  sdk::AdSdk::Get().LoadRewardVideoAd(slot, std::make_shared<RewardVideoAdListener>(weak_from_this()));
}

void RewardAdMgr::ShowAd(const std::string& adId) {
  (void)adId;
  // The order matters: the null test must come before IsReady is called. The id plays no part, as
  // the video of the last load is the one shown.
  if (!m_isLoadSuccess || !rewardAd || !rewardAd->IsReady()) {
    engine::Log::Info("RewardAdMgr ShowAd: no rewarded video is loaded and ready");
    ShowTip(kTipLoadFirst);
    // No interaction listener exists on this path, so the end message must be sent here or the
    // caller would wait in vain.
    Send(MsgType::PangleAdMsg::kPangleAdShowEndMsg, {AdCompleteType::ACT_FAILED, std::string()});
    return;
  }
  rewardAd->ShowRewardVideoAd(std::make_shared<RewardAdInteractionListener>(weak_from_this()),
                              sdk::AdSceneInfo{sdk::AdSceneInfo::kGameFinishRewards});
  // One load serves one show: a second ShowAd fails until another video has been cached.
  m_isLoadSuccess = false;
}

}  // namespace tesmaru
