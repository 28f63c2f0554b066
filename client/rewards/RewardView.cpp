/*
 * Fills two texts on every showing: the grant, handed over in the arguments, and the balance, read
 * from UserInfoManager. The new balance therefore has to be stored there before the view is shown.
 * TotalMoneyText puts the coins and the result of CashText into one template. Both buttons hide
 * the view, and the withdraw button then opens the withdrawal view.
 */
#include "client/rewards/RewardView.h"

#include <any>

#include "client/account/UserInfoManager.h"
#include "client/config/ConfigUtility.h"
#include "client/config/TiplangData.h"
#include "client/game/TipFormatter.h"
#include "client/rewards/CashFormat.h"
#include "client/ui/UGUIPointClickEventListener.h"
#include "client/ui/ViewManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace tesmaru {

namespace {

// The handler is a template argument, so one helper serves both buttons; a button the layout
// leaves out is skipped.
template <auto Method>
void BindClick(const engine::Ref<engine::GameObject>& button, RewardView* view) {
  if (!button) return;
  UGUIPointClickEventListener::Get(button.get())->onClick =
      UGUIPointClickEventListener::VoidDelegate::Bind<Method>(view);
}

}  // namespace

void RewardView::Bind(engine::FieldBinder<RewardView>& b) {
  b.Field("m_BackBtn", &RewardView::m_BackBtn)
      .Field("m_WithdrawBtn", &RewardView::m_WithdrawBtn)
      .Field("m_AddMoneyText", &RewardView::m_AddMoneyText)
      .Field("m_TotalMoneyText", &RewardView::m_TotalMoneyText);
}

void RewardView::OnCreated() {
  BindClick<&RewardView::OnClickBackBtn>(m_BackBtn, this);
  BindClick<&RewardView::OnClickWithdrawBtn>(m_WithdrawBtn, this);
}

void RewardView::BeginShow(const Args& args) {
  ViewBase::BeginShow(args);
  int added = 0;
  if (!args.empty()) {
    // The pointer form of any_cast gives null for another type instead of throwing. The match is
    // exact: a long holding 50 counts as wrong and shows 0.
    if (const int* value = std::any_cast<int>(&args[0])) {
      added = *value;
    } else {
      engine::Log::Warning("RewardView: the granted coins are not an int");
    }
  }
  m_AddMoney = added;
  if (m_AddMoneyText) m_AddMoneyText->text = std::to_string(added);
  if (m_TotalMoneyText) m_TotalMoneyText->text = TotalMoneyText(UserInfoManager::instance().money);
}

std::string RewardView::CashText(int money) {
  const double ratio = CashFormat::ExchangeRatio();
  // Written as a negation so that a NaN ratio is caught along with zero and negative ones, before
  // anything is divided by it.
  if (!(ratio > 0.0)) {
    // The withdrawal view shows the same in its place.
    engine::Log::Warning("RewardView: no usable exchange ratio; cash shown as " + std::string(CashFormat::kNoCashText));
    return CashFormat::kNoCashText;
  }
  return CashFormat::Text(money, ratio);
}

std::string RewardView::TotalMoneyText(int money) {
  const TiplangData* tip = ConfigUtility::GetTiplangData(6);
  // The order of the values matters to the template: coins first, cash second. Without the config
  // row an empty template is formatted.
  return TipFormatter::Format(tip ? tip->glValue() : std::string(), {std::to_string(money), CashText(money)});
}

void RewardView::OnClickBackBtn(engine::GameObject*, engine::PointerEventData&) { HideView(); }

void RewardView::OnClickWithdrawBtn(engine::GameObject*, engine::PointerEventData&) {
  // The view closes first, and does so even when there is no ViewManager to open the next one.
  HideView();
  if (ViewManager* views = ViewManager::instance()) views->ShowView(ViewType::CashView);
}

}  // namespace tesmaru
