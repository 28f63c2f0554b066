#pragma once
// A small input dialog that asks for an id: its start button closes the box and passes on
// the typed id, or the default id when nothing was typed.
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"

namespace engine {
class InputField;
class PointerEventData;
}  // namespace engine

namespace tesmaru {

class VideoEnterBox : public engine::Behaviour {
 public:
  static void Bind(engine::FieldBinder<VideoEnterBox>& b);

  void InitData(const std::string& defaultId, const engine::Delegate<void(std::string)>& callBack);
  void OnStartVideoBtnClicked(engine::GameObject* go, engine::PointerEventData& data);

  engine::Ref<engine::InputField> videoIdField;
  engine::Ref<engine::GameObject> startVideoBtn;
  std::string m_defaultId;
  engine::Delegate<void(std::string)> m_callBack;
  engine::Delegate<void(VideoEnterBox*)> onBoxClose;

 protected:
  void OnCreated() override;
};

}  // namespace tesmaru
