#pragma once
// Announces coins just granted (after a claimed video, a wheel spin or the saving pot):
// the coins of this grant and the balance with its cash value, and a way on to withdrawal.
#include <string>

#include "client/ui/ViewBase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class PointerEventData;
class Text;
}  // namespace engine

namespace tesmaru {

class RewardView : public ViewBase {
 public:
  static void Bind(engine::FieldBinder<RewardView>& b);

  ViewType viewType() const override { return ViewType::RewardView; }
  // args[0]: the coins granted (int); anything else shows 0.
  void BeginShow(const Args& args) override;

  void OnClickBackBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickWithdrawBtn(engine::GameObject* go, engine::PointerEventData& data);

  // Tiplang 6 filled with the coins and their cash value (coins / Gamearg 4).
  static std::string TotalMoneyText(int money);
  // Coins as cash: divided by the exchange ratio, two decimals rounded down ("0.35").
  static std::string CashText(int money);

  // The coins of the grant on show.
  int addMoney() const { return m_AddMoney; }

  engine::Ref<engine::GameObject> m_BackBtn;
  engine::Ref<engine::GameObject> m_WithdrawBtn;
  engine::Ref<engine::Text> m_AddMoneyText;
  engine::Ref<engine::Text> m_TotalMoneyText;

 protected:
  void OnCreated() override;

 private:
  int m_AddMoney = 0;
};

}  // namespace tesmaru
