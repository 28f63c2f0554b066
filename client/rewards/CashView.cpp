/*
 * Runs the withdrawal screen: it fetches the balance and counters, draws a tile for each option
 * and sends the application for the chosen one. Both requests end in ApplyCashAnswer, which
 * updates UserInfoManager first and then redraws from it, so the tiles and the balance text share
 * one source. The choice travels over the message bus: a tapped CashItem announces itself,
 * ClickCashItem stores it in m_SelectItem, and the withdraw button acts on that selection after
 * checking what it has left.
 */
#include "client/rewards/CashView.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "client/account/UserInfoManager.h"
#include "client/assets/UResources.h"
#include "client/config/ConfigUtility.h"
#include "client/config/TiplangData.h"
#include "client/core/MsgType.h"
#include "client/game/TipFormatter.h"
#include "client/net/ProtocolBase.h"
#include "client/net/ProtocolManager.h"
#include "client/rewards/AnswerFields.h"
#include "client/rewards/CashFormat.h"
#include "client/rewards/CashItem.h"
#include "client/rewards/RewardProtocol.h"
#include "client/ui/ScreenManager.h"
#include "client/ui/UGUIPointClickEventListener.h"
#include "client/ui/ViewManager.h"
#include "client/util/Utility.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace tesmaru {

namespace {

// Method is a template argument, so one helper serves buttons with different handlers; a null
// button is skipped.
template <auto Method>
void BindClick(const engine::Ref<engine::GameObject>& button, CashView* view) {
  if (!button) return;
  UGUIPointClickEventListener::Get(button.get())->onClick =
      UGUIPointClickEventListener::VoidDelegate::Bind<Method>(view);
}

std::string Tiplang(int id) {
  const TiplangData* tip = ConfigUtility::GetTiplangData(id);
  return tip ? tip->glValue() : std::string();
}

// Rebuilds one counter list from an answer's counts object, in option order.
void FillCounters(std::vector<RedPacketNum>& counters, const nlohmann::json& counts,
                  const std::vector<RedPacketSys>& options) {
  // Rebuilt from nothing: counters for options no longer listed go, and an option without an entry
  // in the answer counts 0. Ids become text because JSON object keys are strings, so option 5
  // looks up "5".
  counters.clear();
  for (const RedPacketSys& option : options) {
    const std::string key = std::to_string(option.id);
    counters.push_back({option.id, AnswerFields::Int(counts, key.c_str()).value_or(0)});
  }
}

}  // namespace

void CashView::Bind(engine::FieldBinder<CashView>& b) {
  b.Field("m_BackBtn", &CashView::m_BackBtn)
      .Field("m_RecordBtn", &CashView::m_RecordBtn)
      .Field("m_HelpBtn", &CashView::m_HelpBtn)
      .Field("m_WithdrawBtn", &CashView::m_WithdrawBtn)
      .Field("m_MoneyText", &CashView::m_MoneyText)
      .Field("m_ItemRoot", &CashView::m_ItemRoot);
}

void CashView::OnCreated() {
  BindClick<&CashView::OnClickBackBtn>(m_BackBtn, this);
  BindClick<&CashView::OnClickRecordBtn>(m_RecordBtn, this);
  BindClick<&CashView::OnClickHelpBtn>(m_HelpBtn, this);
  BindClick<&CashView::OnClickWithdrawBtn>(m_WithdrawBtn, this);
  MessageManager::instance().RegisterActionByMsgType(MsgType::CashViewMsg::ClickCashItem,
                                                     MessageManager::Handler::Bind<&CashView::ClickCashItem>(this));
}

void CashView::OnDestroyed() {
  // Removal names the same method and object as the registration in OnCreated, so the two must
  // change together.
  MessageManager::instance().RemoveActionByMsgType(MsgType::CashViewMsg::ClickCashItem,
                                                   MessageManager::Handler::Bind<&CashView::ClickCashItem>(this));
  m_pending.Forget();
}

void CashView::BeginShow(const Args& args) {
  ViewBase::BeginShow(args);
  GetWithdrawInfos();
  Utility::ShowBanner();
}

// Takes down the banner that BeginShow put up, before the base class hides the view.
void CashView::HideView() {
  Utility::HideBanner();
  ViewBase::HideView();
}

void CashView::GetWithdrawInfos() {
  auto p = RewardProtocol::GetUserCashInfo();
  p->AddResultHandler(ProtocolResultHandler::Bind<&CashView::GetWithdrawInfosResultHander>(this));
  m_pending.Track(p);
  p->Send();
}

void CashView::GetWithdrawInfosResultHander(const std::string& error, const std::string& result, ProtocolBase&) {
  ApplyCashAnswer(error, result);
}

void CashView::RequestWithdraw(int configId) {
  auto p = RewardProtocol::ApplyCash(configId);
  p->AddResultHandler(ProtocolResultHandler::Bind<&CashView::RequestWithdrawResultHander>(this));
  m_pending.Track(p);
  p->Send();
}

void CashView::RequestWithdrawResultHander(const std::string& error, const std::string& result, ProtocolBase&) {
  // The tip appears for an accepted application alone; the plain fetch shares the update and stays
  // silent.
  if (ApplyCashAnswer(error, result)) ScreenManager::instance().ShowTip(Tiplang(4), false, true);
}

bool CashView::ApplyCashAnswer(const std::string& error, const std::string& result) {
  nlohmann::json answer;
  if (!ProtocolManager::instance().ReadStandardResult(error, result, answer)) return false;
  UserInfoManager& user = UserInfoManager::instance();
  AnswerFields::ReadInt(answer, "money", user.money);
  MessageManager::Dispatch(MsgType::GlobalMsg::kUpdateMoneyMsg);
  // Both counter lists are refilled before InitView, because each tile works out its remaining
  // count from them.
  FillCounters(user.redPacketDailyNums(), AnswerFields::Embedded(answer, "receiveMoneyDaily"), user.redPacketSysList());
  FillCounters(user.redPacketTotalNums(), AnswerFields::Embedded(answer, "receiveMoneyAll"), user.redPacketSysList());
  InitView();
  return true;
}

void CashView::InitView() {
  UserInfoManager& user = UserInfoManager::instance();
  // Read once, so that the check and the conversion below use the same ratio.
  const double ratio = CashFormat::ExchangeRatio();
  if (m_MoneyText) {
    // Without a usable ratio the balance cannot be converted: "--" in place of the figure,
    // as the reward view shows it.
    m_MoneyText->text =
        TipFormatter::Format(Tiplang(7), {ratio > 0.0 ? CashFormat::Text(user.money, ratio) : CashFormat::kNoCashText});
  }
  const std::vector<RedPacketSys>& options = user.redPacketSysList();
  m_CashItems = Utility::DrawItemPage<CashItem>(static_cast<int>(options.size()), m_ItemRoot.get(),
                                                [](engine::Transform* parent) {
                                                  return UResources::InstantiateFromAB(kCashItemPath, parent, false);
                                                });
  // Both sizes bound the loop, so neither list is indexed past its end should the counts differ.
  for (std::size_t i = 0; i < m_CashItems.size() && i < options.size(); ++i) {
    m_CashItems[i]->gameObject()->SetActive(true);
    m_CashItems[i]->InitItem(options[i]);
  }
  ShowWithdrawReady();
}

void CashView::ShowWithdrawReady() {
  if (!m_WithdrawBtn) return;
  // Until an amount is chosen the button looks off; the tap itself does nothing then.
  if (auto* image = m_WithdrawBtn->GetComponent<engine::Image>()) {
    image->color = m_SelectItem ? engine::Color::White() : engine::Color{0.6f, 0.6f, 0.6f, 1.0f};
    image->SetVerticesDirty();
  }
}

CashItem* CashView::selectItem() const { return m_SelectItem.get(); }

void CashView::ClickCashItem(const MessageManager::Payload& objs) {
  if (objs.empty()) return;
  // The pointer form of any_cast gives null on a payload of another type instead of throwing.
  CashItem* const* clicked = std::any_cast<CashItem*>(&objs[0]);
  if (!clicked || !*clicked) return;
  m_SelectItem = *clicked;
  // Clearing every frame first and then lighting the tapped one leaves one tile marked, whichever
  // was marked before.
  for (CashItem* item : m_CashItems) item->ShowSelectFrame(false);
  (*clicked)->ShowSelectFrame(true);
  ShowWithdrawReady();
}

void CashView::OnClickBackBtn(engine::GameObject*, engine::PointerEventData&) { HideView(); }

void CashView::OnClickRecordBtn(engine::GameObject*, engine::PointerEventData&) {
  ViewManager::instance()->ShowView(ViewType::CashRecordView);
}

void CashView::OnClickHelpBtn(engine::GameObject*, engine::PointerEventData&) {
  ViewManager::instance()->ShowView(ViewType::HelpView);
}

void CashView::OnClickWithdrawBtn(engine::GameObject*, engine::PointerEventData&) {
  CashItem* selected = m_SelectItem.get();
  if (!selected) return;
  // The count may be below 0 when more was taken than the limits now allow, so zero and below are
  // refused alike, before the placement is played.
  if (selected->leftResult() <= 0) {
    ScreenManager::instance().ShowTip(Tiplang(3), false, true);
    return;
  }
  engine::Ref<CashView> self(this);
  UserInfoManager::instance().TryPlayFullScreenPlacement(3, [self] {
    CashView* view = self.get();
    if (!view) return;
    // The view and the selection are looked up again when the placement ends, since either may
    // have gone or changed meanwhile; the request uses the selection of that moment.
    if (CashItem* now = view->m_SelectItem.get()) view->RequestWithdraw(now->sysData().id);
  });
}

}  // namespace tesmaru
