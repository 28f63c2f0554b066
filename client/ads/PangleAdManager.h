#pragma once
// The one entry point through which views ask for adverts: maps an ad kind to the
// ad-unit router, keeps the one pending callback of the rewarded and of the full-screen
// family, turns the managers' end messages into one call of that callback, and keeps the
// full-screen, native and banner adverts topped up. A component on a child of the entry
// object, for the whole run; it is also the full-screen player of the placement rule
// (UserInfoManager) once first activated.
#include <string>

#include "client/account/IFullScreenAdPlayer.h"
#include "client/ads/AdCompleteType.h"
#include "client/ads/PangleAdType.h"
#include "client/ads/PangleVideoCallBack.h"
#include "client/core/ComponentSingleton.h"
#include "client/core/MessageManager.h"

namespace tesmaru {

class PangleAdManager : public ComponentSingleton<PangleAdManager>, public IFullScreenAdPlayer {
 public:
  // Asks for an advert of `pangleAdType` with the ad id `codeId`; `callBack` (may be
  // empty) hears the outcome of a rewarded or full-screen video once; a later request of
  // the same family that replaces it first ends it with ACT_CLOSE. Before the SDK is set up the callback gets
  // ACT_CLOSE at once and nothing is asked for. `objs` is not used.
  void PlayAdByType(PangleAdType pangleAdType, PangleVideoCallBack callBack, const std::string& codeId,
                    const MessageManager::Payload& objs = {});
  // Shows a splash, banner or native ad: the preloaded one when its flag says it is
  // ready, otherwise a newly loaded one.
  void TryPlayPreLoadAd(PangleAdType pangleAdType, const std::string& codeId);
  int getScreenOrientationConfig() const { return 0; }

  const PangleVideoCallBack& curCallBack() const { return m_playCallBack; }
  const std::string& lastRewardId() const { return m_curShowAdCode; }
  bool hasFullCallBack() const { return static_cast<bool>(m_fullCallBack); }

  void PlayFullScreenVideo(bool directShow, const std::string& codeId, std::function<void()> onEnded) override;

  void OnPangleAdShowEndMsg(const MessageManager::Payload& objs);
  void OnFullScreenAdShowMsg(const MessageManager::Payload& objs);
  void OnPreloadAdMsg(const MessageManager::Payload& objs);
  void OnPreloadFullAd(const MessageManager::Payload& objs);
  void OnNativeAdShowMsg(const MessageManager::Payload& objs);
  void OnBannerAdShowMsg(const MessageManager::Payload& objs);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  template <auto Method>
  static void Listen(PangleAdManager* self, std::string_view msgType, bool add);
  void ListenAll(bool add);
  // Ends a pending callback with ACT_CLOSE, then keeps `callBack` in its place.
  static void Replace(PangleVideoCallBack& pending, PangleVideoCallBack callBack);

  PangleVideoCallBack m_playCallBack;
  PangleVideoCallBack m_fullCallBack;
  std::string m_curShowAdCode;
  bool m_listening = false;
};

}  // namespace tesmaru
