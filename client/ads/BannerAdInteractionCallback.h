#pragma once
// Events of a shown banner: shown or dismissed it is no longer ready; a dismissed banner
// asks for the next one with "Msg.PangleAdMsg.kBannerAdShowMsg".
#include <memory>

#include "sdk/ads/IBannerAdInteractionListener.h"

namespace tesmaru {

class BannerAdMgr;

class BannerAdInteractionCallback : public sdk::IBannerAdInteractionListener {
 public:
  explicit BannerAdInteractionCallback(std::weak_ptr<BannerAdMgr> mgr) : m_curMgr(std::move(mgr)) {}

  void OnAdShow() override;
  void OnAdDismiss() override;
  void OnAdClicked() override;

 private:
  std::weak_ptr<BannerAdMgr> m_curMgr;
};

}  // namespace tesmaru
