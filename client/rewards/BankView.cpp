/*
 * Shows the pot's amounts from UserInfoManager and pays the pot out through a server request.
 * InitView draws from that shared user state, both when the view opens and after an answer has
 * updated it. A tap on the take button leads to RequestBankMoney, either directly or through the
 * end of a full-screen placement. The answer's handler writes the new figures back, redraws and
 * opens the reward view with the amount added.
 */
#include "client/rewards/BankView.h"

#include <nlohmann/json.hpp>

#include "client/account/UserInfoManager.h"
#include "client/core/MessageManager.h"
#include "client/core/MsgType.h"
#include "client/net/ProtocolBase.h"
#include "client/net/ProtocolManager.h"
#include "client/rewards/AnswerFields.h"
#include "client/rewards/RewardProtocol.h"
#include "client/ui/UGUIPointClickEventListener.h"
#include "client/ui/ViewManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace tesmaru {

namespace {

template <auto Method>
void BindClick(const engine::Ref<engine::GameObject>& button, BankView* view) {
  if (!button) return;
  UGUIPointClickEventListener::Get(button.get())->onClick =
      UGUIPointClickEventListener::VoidDelegate::Bind<Method>(view);
}

}  // namespace

void BankView::Bind(engine::FieldBinder<BankView>& b) {
  b.Field("m_BackBtn", &BankView::m_BackBtn)
      .Field("m_GetBtn", &BankView::m_GetBtn)
      .Field("m_TipBtn", &BankView::m_TipBtn)
      .Field("m_MoneyNumText", &BankView::m_MoneyNumText);
}

void BankView::OnCreated() {
  BindClick<&BankView::OnClickBackBtn>(m_BackBtn, this);
  BindClick<&BankView::OnClickGetBtn>(m_GetBtn, this);
  BindClick<&BankView::OnClickTipBtn>(m_TipBtn, this);
}

// The tracked requests carry handlers bound to this view, so they are dropped before it goes.
void BankView::OnDestroyed() { m_pending.Forget(); }

void BankView::BeginShow(const Args& args) {
  ViewBase::BeginShow(args);
  InitView();
}

void BankView::InitView() {
  const UserInfoManager& user = UserInfoManager::instance();
  if (m_MoneyNumText) {
    // The sum is taken in long long so that two large ints cannot overflow; 30 collected today and
    // 50 usable read "80(50)".
    m_MoneyNumText->text = std::to_string(static_cast<long long>(user.todayCollect) + user.usableNum) + "(" +
                           std::to_string(user.usableNum) + ")";
  }
  // Taking needs a positive usable amount and a collectStatus other than 1; 50 usable with status
  // 1 shows the tip button instead.
  const bool canTake = user.usableNum > 0 && user.collectStatus != 1;
  if (m_GetBtn) m_GetBtn->SetActive(canTake);
  if (m_TipBtn) m_TipBtn->SetActive(!canTake);
}

void BankView::OnClickBackBtn(engine::GameObject*, engine::PointerEventData&) { HideView(); }

// The tip button only stands where the take button would be.
void BankView::OnClickTipBtn(engine::GameObject*, engine::PointerEventData&) {}

void BankView::OnClickGetBtn(engine::GameObject*, engine::PointerEventData&) {
  UserInfoManager& user = UserInfoManager::instance();
  if (!user.IsFullScreenPlacementDue(3)) {
    RequestBankMoney();
    return;
  }
  // The placement may outlast the view, so the callback holds a Ref and does nothing once it
  // yields null.
  engine::Ref<BankView> self(this);
  user.TryPlayFullScreenPlacement(3, [self] {
    if (BankView* view = self.get()) view->OnFullScreenCallBack(AdCompleteType::ACT_COMPLETE, "");
  });
}

void BankView::OnFullScreenCallBack(AdCompleteType, const std::string&) {
  UserInfoManager::instance().isPlayAd = false;
  RequestBankMoney();
}

void BankView::RequestBankMoney() {
  auto p = RewardProtocol::ReceiveSavingPot();
  p->AddResultHandler(ProtocolResultHandler::Bind<&BankView::ReceiveSavingPotResultHandler>(this));
  m_pending.Track(p);
  p->Send();
  engine::Log::Info("RequestBankMoney");
}

void BankView::ReceiveSavingPotResultHandler(const std::string& error, const std::string& result, ProtocolBase&) {
  nlohmann::json answer;
  if (!ProtocolManager::instance().ReadStandardResult(error, result, answer)) return;
  UserInfoManager& user = UserInfoManager::instance();
  // A member absent from the answer leaves its field as it was; the money goes in before the
  // message so that listeners find the new balance.
  AnswerFields::ReadInt(answer, "money", user.money);
  MessageManager::Dispatch(MsgType::GlobalMsg::kUpdateMoneyMsg);
  AnswerFields::ReadInt(answer, "todayCollect", user.todayCollect);
  AnswerFields::ReadInt(answer, "usableNum", user.usableNum);
  AnswerFields::ReadInt(answer, "collectStatus", user.collectStatus);
  InitView();
  const int addNum = AnswerFields::Int(answer, "addNum").value_or(0);
  ViewManager::instance()->ShowView(ViewType::RewardView, {addNum});
}

}  // namespace tesmaru
