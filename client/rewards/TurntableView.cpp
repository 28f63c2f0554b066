/*
 * Runs a draw of the wheel from the click to the reward. The click sends the opening request
 * through m_claim and asks for a full-screen ad; the claim then calls OnLuckDrawOpened for the
 * counter and, after the rewarded video, OnClaimed for the coins. The coins are settled before the
 * pointer moves, so the spin only illustrates them. RotPointer sets m_Turntabling and OnSpinEnded
 * clears it, and both buttons ignore clicks in between. OnSpinEnded also swaps this view for the
 * reward view.
 */
#include "client/rewards/TurntableView.h"

#include <nlohmann/json.hpp>

#include "client/account/UserInfoManager.h"
#include "client/config/ConfigUtility.h"
#include "client/config/TiplangData.h"
#include "client/game/GameAdvertiser.h"
#include "client/rewards/AnswerFields.h"
#include "client/ui/ScreenManager.h"
#include "client/ui/UGUIPointClickEventListener.h"
#include "client/ui/ViewManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

namespace tesmaru {

namespace {

template <auto Method>
void BindClick(const engine::Ref<engine::GameObject>& button, TurntableView* view) {
  if (!button) return;
  UGUIPointClickEventListener::Get(button.get())->onClick =
      UGUIPointClickEventListener::VoidDelegate::Bind<Method>(view);
}

}  // namespace

// Maps the grant to a sector of the wheel in degrees: 500 falls in the first range, 501 to 1999 in
// the second, 2000 and above in the third. The third runs past a full turn, so 390 rests at 30;
// the sectors still do not overlap.
TurntableView::AngleRange TurntableView::AngleRangeFor(int addMoney) {
  if (addMoney <= 500) return {100, 200};
  if (addMoney < 2000) return {38, 95};
  return {270, 390};
}

int TurntableView::ChooseAngle(int addMoney) {
  const AngleRange range = AngleRangeFor(addMoney);
  return engine::Random::Range(range.min, range.max + 1);
}

// Both callbacks capture this view. That holds because m_claim is a member: its destructor runs
// with the view's and cuts off the pending answer and the video callback.
TurntableView::TurntableView()
    : m_claim(RewardClaim::Options{kLuckDrawPath, "RequestPlayAdResultHander",
                                   [this](const nlohmann::json& answer) { OnLuckDrawOpened(answer); },
                                   [this](int addMoney) { OnClaimed(addMoney); }}) {}

void TurntableView::Bind(engine::FieldBinder<TurntableView>& b) {
  b.Field("m_BackBtn", &TurntableView::m_BackBtn)
      .Field("m_RewardBtn", &TurntableView::m_RewardBtn)
      .Field("m_PointerTran", &TurntableView::m_PointerTran)
      .Field("m_TurntableNumText", &TurntableView::m_TurntableNumText);
}

void TurntableView::OnCreated() {
  BindClick<&TurntableView::OnClickBackBtn>(m_BackBtn, this);
  BindClick<&TurntableView::OnClickRewardBtn>(m_RewardBtn, this);
}

void TurntableView::OnDestroyed() {
  // A spin still running would go on turning the pointer of a view that is being destroyed. Before
  // the first spin m_spin is empty.
  if (m_spin) m_spin->Kill();
  m_spin.reset();
}

void TurntableView::BeginShow(const Args& args) {
  ViewBase::BeginShow(args);
  InitView();
  const UserInfoManager& user = UserInfoManager::instance();
  if (user.clientVersion == 1 && !user.bannerAdId.empty()) {
    GameAdvertiser::TryPlayPreLoadAd(PangleAdType::PAT_BANNER, user.bannerAdId);
  }
}

void TurntableView::HideView() {
  const UserInfoManager& user = UserInfoManager::instance();
  // Has to stay the same test as in BeginShow, or a banner asked for there would not be closed
  // here.
  if (user.clientVersion == 1 && !user.bannerAdId.empty()) GameAdvertiser::CloseBanner();
  ViewBase::HideView();
}

void TurntableView::InitView() {
  // Undoes the resting angle of the previous spin, so each showing starts from zero.
  if (m_PointerTran) m_PointerTran->SetLocalEulerAngles({0, 0, 0});
  SetCounterLabel(UserInfoManager::instance().turntableNum);
}

void TurntableView::SetCounterLabel(int value) {
  if (m_TurntableNumText) m_TurntableNumText->text = std::to_string(value);
}

void TurntableView::OnClickBackBtn(engine::GameObject*, engine::PointerEventData&) {
  // A running spin ends by hiding the view and opening the reward. Leaving earlier would let the
  // reward pop up later, over whatever is then on screen.
  if (m_Turntabling) return;
  HideView();
}

void TurntableView::OnClickRewardBtn(engine::GameObject*, engine::PointerEventData&) {
  if (m_Turntabling) return;
  // Tests the count held locally, so an empty counter costs no request; the server's answer
  // corrects it in OnLuckDrawOpened.
  if (UserInfoManager::instance().turntableNum <= 0) {
    const TiplangData* tip = ConfigUtility::GetTiplangData(10);
    ScreenManager::instance().ShowTip(tip ? tip->glValue() : std::string(), false, true);
    return;
  }
  RequestLuckDraw();
  ShowFullAd();
}

void TurntableView::RequestLuckDraw() { m_claim.RequestOpen(); }

void TurntableView::ShowFullAd() {
  const UserInfoManager& user = UserInfoManager::instance();
  const PangleAdType type =
      user.isFullScreenAdReady ? PangleAdType::PAT_FULLSCREEN_DIRECTSHOW : PangleAdType::PAT_FULLSCREEN;
  // The callback is empty because no step of the draw depends on how this ad ends; the claim rests
  // on the rewarded video alone.
  GameAdvertiser::PlayAdByType(type, PangleVideoCallBack(), user.fullvideoId);
}

void TurntableView::OnLuckDrawOpened(const nlohmann::json& answer) {
  // Without a video the draw ends here and the counter keeps what it showed.
  if (!answer.contains("videoKey2")) return;
  UserInfoManager& user = UserInfoManager::instance();
  if (!AnswerFields::ReadInt(answer, "luckTime", user.turntableNum)) {
    engine::Log::Warning("TurntableView: draw answer without a readable luckTime");
  }
  SetCounterLabel(user.turntableNum);
}

void TurntableView::OnClaimed(int addMoney) {
  // Kept in a member because the reward view opens only when the spin ends, long after this call
  // has returned.
  m_AddMoney = addMoney;
  RotPointer(static_cast<float>(ChooseAngle(m_AddMoney)), kSpinSeconds);
}

void TurntableView::RotPointer(float angle, float time) {
  // Set before the pointer check, so OnSpinEnded has the same state to clear on either path.
  m_Turntabling = true;
  if (!m_PointerTran) {
    // A layout without a pointer still ends the draw, at once.
    OnSpinEnded();
    return;
  }
  if (m_spin) m_spin->Kill();
  // The kRound full turns lengthen the spin without moving its end: an angle of 150 rests at 150
  // however many are added. FastBeyond360 is what lets the rotation pass 360 degrees instead of
  // taking the shortest way.
  m_spin = engine::Tweens::Rotate(m_PointerTran.get(), {0, 0, angle + kRound * 360.0f}, time,
                                  engine::RotateMode::FastBeyond360);
  m_spin->SetEase(engine::Ease::OutCirc).SetDelay(kSpinDelaySeconds);
  // The callback holds a Ref and tests it, so a completion that finds the view gone does nothing.
  m_spin->OnComplete([self = engine::Ref<TurntableView>(this)] {
    if (self) self->OnSpinEnded();
  });
}

void TurntableView::OnSpinEnded() {
  m_spin.reset();
  // Cleared before the view is hidden, so the buttons work again at the next showing.
  m_Turntabling = false;
  HideView();
  // RewardView accepts the grant only as an int in args[0], so the type of m_AddMoney is part of
  // this call's contract.
  if (ViewManager* views = ViewManager::instance()) views->ShowView(ViewType::RewardView, {m_AddMoney});
}

}  // namespace tesmaru
