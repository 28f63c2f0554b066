#pragma once
// The saving-pot view: the coins collected into the pot and how many can be taken now, and
// the take button, which asks the server to pay the pot into the balance (after
// full-screen placement 3 when it is due). The pot's rules are the server's.
#include <string>

#include "client/ads/AdCompleteType.h"
#include "client/rewards/PendingRequests.h"
#include "client/ui/ViewBase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class PointerEventData;
class Text;
}  // namespace engine

namespace tesmaru {

class ProtocolBase;

class BankView : public ViewBase {
 public:
  static void Bind(engine::FieldBinder<BankView>& b);

  ViewType viewType() const override { return ViewType::BankView; }
  void BeginShow(const Args& args) override;

  void InitView();
  void OnClickGetBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickBackBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickTipBtn(engine::GameObject* go, engine::PointerEventData& data);
  void RequestBankMoney();
  void ReceiveSavingPotResultHandler(const std::string& error, const std::string& result, ProtocolBase& protocol);
  // The end of the placement's full-screen video, whatever its outcome.
  void OnFullScreenCallBack(AdCompleteType curType, const std::string& message);

  engine::Ref<engine::GameObject> m_BackBtn;
  engine::Ref<engine::GameObject> m_GetBtn;
  engine::Ref<engine::GameObject> m_TipBtn;
  engine::Ref<engine::Text> m_MoneyNumText;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  PendingRequests m_pending;
};

}  // namespace tesmaru
