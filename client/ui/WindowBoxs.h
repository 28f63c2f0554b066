#pragma once
// A dialog with a sure and a cancel button. Either button runs its callback, if set, and
// then closes the box; a click on the backdrop closes it without a callback, but only
// when the request allowed it.
#include <string>

#include "client/ui/ConfirmStruct.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"

namespace engine {
class PointerEventData;
class Text;
}  // namespace engine

namespace tesmaru {

class WindowBoxs : public engine::Behaviour {
 public:
  static void Bind(engine::FieldBinder<WindowBoxs>& b);

  void ShowBoxContent(const ConfirmStruct& confirmStruct);
  std::string content() const;

  void OnClickSureBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickCancelBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickMask(engine::GameObject* go, engine::PointerEventData& data);

  engine::Ref<engine::Text> m_Tips;
  engine::Ref<engine::GameObject> m_SureBtn;
  engine::Ref<engine::GameObject> m_CancelBtn;
  engine::Ref<engine::Text> m_SureText;
  engine::Ref<engine::Text> m_CancelText;
  engine::Ref<engine::GameObject> m_mask;
  engine::Action sureAction;
  engine::Action cancelAction;
  engine::Delegate<void(WindowBoxs*)> onBoxClose;
  bool m_canClickMask = false;

 protected:
  void OnCreated() override;

 private:
  void Close();
};

}  // namespace tesmaru
