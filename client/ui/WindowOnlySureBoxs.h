#pragma once
// A dialog with one sure button, which runs its callback and closes the box. A click on
// the dark backdrop closes it without a callback unless the box is forced, in which case
// only the sure button leaves it.
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"

namespace engine {
class PointerEventData;
class Text;
}  // namespace engine

namespace tesmaru {

class WindowOnlySureBoxs : public engine::Behaviour {
 public:
  static void Bind(engine::FieldBinder<WindowOnlySureBoxs>& b);

  void ShowBoxContent(const std::string& s, bool isForce);
  std::string content() const;

  void OnClickSureBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickBlackBgBtn(engine::GameObject* go, engine::PointerEventData& data);

  engine::Ref<engine::Text> m_Tips;
  engine::Ref<engine::GameObject> m_SureBtn;
  engine::Ref<engine::GameObject> m_BlackBgBtn;
  engine::Ref<engine::Text> m_SureText;
  engine::Action sureAction;
  engine::Delegate<void(WindowOnlySureBoxs*)> onBoxClose;
  bool m_Force = true;

 protected:
  void OnCreated() override;

 private:
  void Close();
};

}  // namespace tesmaru
