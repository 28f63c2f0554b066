#pragma once
// One withdrawal option in the withdrawal view: its name, how many withdrawals the player
// has left for it (the smaller of what the daily and the total allowance leave) and the
// frame that marks it selected. A tap announces the tile on the message bus.
#include "client/account/RedPacketSys.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class PointerEventData;
class Text;
}  // namespace engine

namespace tesmaru {

class CashItem : public engine::Behaviour {
 public:
  static void Bind(engine::FieldBinder<CashItem>& b);

  void InitItem(const RedPacketSys& sysData);
  void ShowSelectFrame(bool isShow);
  void OnClickItem(engine::GameObject* go, engine::PointerEventData& data);

  int leftResult() const { return m_LeftResult; }
  const RedPacketSys& sysData() const { return m_SysData; }

  engine::Ref<engine::Text> m_CashName;
  engine::Ref<engine::Text> m_LeftNum;
  engine::Ref<engine::GameObject> m_SelectFrame;

 protected:
  void OnCreated() override;

 private:
  int m_LeftResult = 0;
  RedPacketSys m_SysData;
};

}  // namespace tesmaru
