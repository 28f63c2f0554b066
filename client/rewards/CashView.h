#pragma once
// The withdrawal view: the coin balance shown as cash, one tile per withdrawal option with
// the withdrawals left, and the withdraw button, which applies for the selected option
// (after full-screen placement 3 when it is due). The server keeps the books; every
// answer redraws the balance and the tiles from its figures.
#include <string>
#include <vector>

#include "client/core/MessageManager.h"
#include "client/rewards/PendingRequests.h"
#include "client/ui/ViewBase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class PointerEventData;
class Text;
class Transform;
}  // namespace engine

namespace tesmaru {

class CashItem;
class ProtocolBase;

class CashView : public ViewBase {
 public:
  static constexpr const char* kCashItemPath = "UI/View/CashView/CashItem";

  static void Bind(engine::FieldBinder<CashView>& b);

  ViewType viewType() const override { return ViewType::CashView; }
  void BeginShow(const Args& args) override;
  void HideView() override;

  void GetWithdrawInfos();
  void GetWithdrawInfosResultHander(const std::string& error, const std::string& result, ProtocolBase& protocol);
  void RequestWithdraw(int configId);
  void RequestWithdrawResultHander(const std::string& error, const std::string& result, ProtocolBase& protocol);
  void InitView();
  void ClickCashItem(const MessageManager::Payload& objs);
  // The withdraw button in full colour once an amount is selected, greyed before.
  void ShowWithdrawReady();

  void OnClickBackBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickRecordBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickHelpBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickWithdrawBtn(engine::GameObject* go, engine::PointerEventData& data);

  CashItem* selectItem() const;
  const std::vector<CashItem*>& cashItems() const { return m_CashItems; }

  engine::Ref<engine::GameObject> m_BackBtn;
  engine::Ref<engine::GameObject> m_RecordBtn;
  engine::Ref<engine::GameObject> m_HelpBtn;
  engine::Ref<engine::GameObject> m_WithdrawBtn;
  engine::Ref<engine::Text> m_MoneyText;
  engine::Ref<engine::Transform> m_ItemRoot;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  // Both answers carry the balance and the counts; false when the answer was refused.
  bool ApplyCashAnswer(const std::string& error, const std::string& result);

  engine::Ref<CashItem> m_SelectItem;
  std::vector<CashItem*> m_CashItems;
  PendingRequests m_pending;
};

}  // namespace tesmaru
