/*
 * Builds full-screen video requests and shows the video they bring in. PreloadAd and LoadAndShowAd
 * send nearly the same slot and differ in the listener that receives the result; the load-and-show
 * listener comes back through ShowAd once the video is cached. fullScreenAd and m_isLoadSuccess
 * are shared with the listeners, and ShowAd needs both set.
 */
#include "client/ads/InterstitialFullAdMgr.h"

#include "client/account/UserInfoManager.h"
#include "client/ads/AdCompleteType.h"
#include "client/ads/InterstitialFullAdInteractionListener.h"
#include "client/ads/InterstitialFullAdListener.h"
#include "client/ads/PreLoadInterstitialFullAdListener.h"
#include "client/ads/RewardAdMgr.h"
#include "client/core/MsgType.h"
#include "engine/core/Log.h"
#include "sdk/ads/AdSdk.h"

namespace tesmaru {

sdk::AdSlot InterstitialFullAdMgr::MakeSlot(const std::string& adId, bool preferExpress) {
  const UserInfoManager& user = UserInfoManager::instance();
  sdk::AdSlot slot;
  slot.codeId = adId;
  slot.imageAcceptedWidth = 600;
  slot.imageAcceptedHeight = 600;
  slot.rewardName = std::string(RewardAdMgr::kRewardName);
  slot.rewardAmount = RewardAdMgr::kRewardAmount;
  slot.userId = std::to_string(user.userId);
  slot.mediaExtra = user.videoKey;
  slot.preferExpress = preferExpress;
  // The argument asks for muted playback.
  slot.videoOption = getRewardVideoTTVideoOption(true);
  return slot;
}

void InterstitialFullAdMgr::PreloadAd(const std::string& adId, bool isExpress) {
  engine::Log::Info("InterstitialFullAdMgr PreloadAd: " + adId);
  // isExpress has an inverted sense: false becomes preferExpress true.
  sdk::AdSdk::Get().LoadFullScreenVideoAd(MakeSlot(adId, !isExpress),
                                          std::make_shared<PreLoadInterstitialFullAdListener>(weak_from_this()));
}

void InterstitialFullAdMgr::LoadAndShowAd(const std::string& adId, bool isExpress) {
  (void)isExpress;
  engine::Log::Info("InterstitialFullAdMgr LoadAndShowAd: " + adId);
  sdk::AdSdk::Get().LoadFullScreenVideoAd(MakeSlot(adId, true),
                                          std::make_shared<InterstitialFullAdListener>(weak_from_this()));
}

void InterstitialFullAdMgr::ShowAd(const std::string& adId) {
  (void)adId;
  // The null test has to stay ahead of IsReady(), which is called through the pointer.
  if (!m_isLoadSuccess || !fullScreenAd || !fullScreenAd->IsReady()) {
    engine::Log::Info("InterstitialFullAdMgr ShowAd: no full-screen video is loaded and ready");
    ShowTip(kTipLoadFirst);
    // A refused show still sends an end message; otherwise the callback held by PangleAdManager
    // would stay pending.
    Send(MsgType::PangleAdMsg::kPangleFullAdShowEndMsg, {AdCompleteType::ACT_FAILED, std::string()});
    return;
  }
  fullScreenAd->ShowFullScreenVideoAd(std::make_shared<InterstitialFullAdInteractionListener>(weak_from_this()));
  // One load pays for one show: a second ShowAd before another load raises the flag takes the
  // refusal branch above.
  m_isLoadSuccess = false;
}

}  // namespace tesmaru
