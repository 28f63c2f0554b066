/*
 * Shows the panel that fits the client version and turns a button click into one of two messages,
 * revive or restart. OnCreated wires the buttons, and BeginShow picks the panel, plays the sound
 * and asks for the banner. The revive button goes through an advert callback to
 * OnReviveFullAdCallBack; the other two end in Restart, the skip button by way of the placement
 * rule. Each ending dispatches its message and then calls HideView, which also closes the banner.
 * UserInfoManager holds the state shared with the rest of the client: version, advert ids, the
 * isPlayAd flag and the video counter.
 */
#include "client/game/FailView.h"

#include "client/account/UserInfoManager.h"
#include "client/audio/AudioMgr.h"
#include "client/config/UiConfig.h"
#include "client/core/MessageManager.h"
#include "client/core/MsgType.h"
#include "client/game/GameAdvertiser.h"
#include "client/ui/UGUIPointClickEventListener.h"
#include "engine/core/GameObject.h"

namespace tesmaru {

namespace {

template <auto Method>
void BindClick(const engine::Ref<engine::GameObject>& button, FailView* view) {
  // A button reference left unset is skipped, so a template without that button still works.
  if (!button) return;
  UGUIPointClickEventListener::Get(button.get())->onClick =
      UGUIPointClickEventListener::VoidDelegate::Bind<Method>(view);
}

PangleAdType FullScreenType() {
  return UserInfoManager::instance().isFullScreenAdReady ? PangleAdType::PAT_FULLSCREEN_DIRECTSHOW
                                                         : PangleAdType::PAT_FULLSCREEN;
}

}  // namespace

void FailView::Bind(engine::FieldBinder<FailView>& b) {
  b.Field("m_ReviveBtn", &FailView::m_ReviveBtn)
      .Field("m_SkipBtn", &FailView::m_SkipBtn)
      .Field("m_PureReviveBtn", &FailView::m_PureReviveBtn)
      .Field("m_PurePanel", &FailView::m_PurePanel)
      .Field("m_AdPanel", &FailView::m_AdPanel);
}

void FailView::OnCreated() {
  BindClick<&FailView::OnClickReviveBtn>(m_ReviveBtn, this);
  BindClick<&FailView::OnClickSkipBtn>(m_SkipBtn, this);
  BindClick<&FailView::OnClickPureReviveBtn>(m_PureReviveBtn, this);
}

void FailView::BeginShow(const Args& args) {
  ViewBase::BeginShow(args);
  const int version = UserInfoManager::instance().clientVersion;
  // The two tests are independent: version 1 shows the advert panel, 0 the plain one, and any
  // other value hides both.
  if (m_AdPanel) m_AdPanel->SetActive(version == 1);
  if (m_PurePanel) m_PurePanel->SetActive(version == 0);
  if (AudioMgr* audio = AudioMgr::instance()) audio->PlaySoundClip(UiConfig::sFailViewSoundPath, false, 1.0f, -1);
  OnShowBanner();
}

void FailView::OnShowBanner() {
  const UserInfoManager& user = UserInfoManager::instance();
  if (user.clientVersion == 1 && !user.bannerAdId.empty()) GameAdvertiser::PlayAdByType(PangleAdType::PAT_BANNER, nullptr, user.bannerAdId);
}

void FailView::HideView() {
  const UserInfoManager& user = UserInfoManager::instance();
  // Repeats the condition of OnShowBanner, so a showing that asked for no banner does not close
  // one either.
  if (user.clientVersion == 1 && !user.bannerAdId.empty()) GameAdvertiser::CloseBanner();
  ViewBase::HideView();
}

void FailView::OnClickReviveBtn(engine::GameObject*, engine::PointerEventData&) {
  // The revive video is always offered, whatever the full-screen cadence says.
  UserInfoManager& user = UserInfoManager::instance();
  // Must be set before the request: with no ad layer GameAdvertiser runs the callback before it
  // returns, and setting the flag afterwards would leave it on with nothing to clear it.
  user.isPlayAd = true;
  // The video may end after the scene (and this view) is gone.
  const engine::Ref<FailView> self(this);
  GameAdvertiser::PlayAdByType(
      FullScreenType(),
      [self](AdCompleteType curType, const std::string& message) {
        if (FailView* view = self.get()) {
          view->OnReviveFullAdCallBack(curType, message);
        } else {
          // With the view gone there is no level to revive or restart from here, but the flag is
          // shared and still has to be cleared.
          UserInfoManager::instance().isPlayAd = false;
        }
      },
      user.fullvideoId);
  user.fullVideoCounter = 0;
}

// Only ACT_COMPLETE revives. An ACT_CLOSE, which is also what GameAdvertiser reports when there is
// no ad layer, takes the restart branch, so the player is not left on this view.
void FailView::OnReviveFullAdCallBack(AdCompleteType curType, const std::string&) {
  UserInfoManager::instance().isPlayAd = false;
  MessageManager::Dispatch(curType == AdCompleteType::ACT_COMPLETE ? MsgType::MainViewMsg::kReviveLevel
                                                                   : MsgType::MainViewMsg::kRestartLevel);
  HideView();
}

void FailView::OnClickSkipBtn(engine::GameObject*, engine::PointerEventData&) {
  // Placement 2 due: the video first, then the restart; not due: the restart at once.
  const engine::Ref<FailView> self(this);
  UserInfoManager::instance().TryPlayFullScreenPlacement(2, [self] {
    if (FailView* view = self.get()) view->Restart();
  });
}

// No advert stands before this restart, so isPlayAd and the video counter stay untouched.
void FailView::OnClickPureReviveBtn(engine::GameObject*, engine::PointerEventData&) { Restart(); }

void FailView::Restart() {
  MessageManager::Dispatch(MsgType::MainViewMsg::kRestartLevel);
  HideView();
}

}  // namespace tesmaru
