/*
 * Reacts to what happens to one native card on screen. A show, or a dismiss of the card still
 * held, goes through Used, which empties the manager's holder and sends the message that makes
 * PangleAdManager preload another card. Render results and clicks do not touch the holder.
 */
#include "client/ads/NativeAdInteractionCallback.h"

#include "client/account/UserInfoManager.h"
#include "client/ads/NativeAdMgr.h"
#include "client/core/MsgType.h"
#include "engine/core/Log.h"

namespace tesmaru {

void NativeAdInteractionCallback::Used(const std::string& what) {
  engine::Log::Info("NativeAdInteractionCallback " + what);
  // Emptied before the message goes out: the message asks for the next card, and clearing
  // afterwards could throw that one away.
  if (auto mgr = m_curMgr.lock()) mgr->ClearHeld();
  UserInfoManager::instance().isNativeAdReady = false;
  BaseAdMgr::Send(MsgType::PangleAdMsg::kNativeAdShowMsg);
}

void NativeAdInteractionCallback::OnAdShow(int index) { Used("OnAdShow: " + std::to_string(index)); }

void NativeAdInteractionCallback::OnAdDismiss(int index) {
  const auto mgr = m_curMgr.lock();
  const auto card = m_card.lock();
  // The null test on the card matters: an expired card and an empty holder are both null and would
  // compare equal, so the dismiss would count as a use and ask for a second refill.
  if (!mgr || !card || mgr->expressNativeAd != card) {
    // The card was dropped when it showed; what is held now (or loading) is the next one.
    engine::Log::Info("NativeAdInteractionCallback OnAdDismiss: " + std::to_string(index));
    return;
  }
  Used("OnAdDismiss: " + std::to_string(index));
}

void NativeAdInteractionCallback::OnRenderFail(const std::string& msg, int code) {
  UserInfoManager::instance().isNativeAdReady = false;
  engine::Log::Info("NativeAdInteractionCallback OnRenderFail: " + std::to_string(code) + " " + msg);
}

void NativeAdInteractionCallback::OnRenderSuccess(float width, float height) {
  UserInfoManager::instance().isNativeAdReady = false;
  engine::Log::Info("NativeAdInteractionCallback OnRenderSuccess: " + std::to_string(width) + " x " +
                    std::to_string(height));
}

void NativeAdInteractionCallback::OnAdClicked(int index) {
  engine::Log::Info("NativeAdInteractionCallback OnAdClicked: " + std::to_string(index));
}

}  // namespace tesmaru
