#pragma once
// Fixed help content (how to play, how coins and withdrawal work), opened from the
// withdrawal view; its back button closes it.
#include "client/ui/ViewBase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class PointerEventData;
}  // namespace engine

namespace tesmaru {

class HelpView : public ViewBase {
 public:
  static void Bind(engine::FieldBinder<HelpView>& b);

  ViewType viewType() const override { return ViewType::HelpView; }
  void OnClickBackBtn(engine::GameObject* go, engine::PointerEventData& data);

  engine::Ref<engine::GameObject> m_BackBtn;

 protected:
  void OnCreated() override;
};

}  // namespace tesmaru
