#pragma once
// The first-launch privacy pop-up of the login scene: the two agreement pages, agree
// (closes the pop-up) and disagree (quits the game).
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class PointerEventData;
}  // namespace engine

namespace tesmaru {

class FirstPopView : public engine::Behaviour {
 public:
  static void Bind(engine::FieldBinder<FirstPopView>& b);

  void ShowFirstPopView();

  void OnClickUserAgreementBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickPrivacyBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickAgreeBtn(engine::GameObject* go, engine::PointerEventData& data);
  void OnClickDisagreeBtn(engine::GameObject* go, engine::PointerEventData& data);

  engine::Ref<engine::GameObject> m_UserAgreementBtn;
  engine::Ref<engine::GameObject> m_PrivacyBtn;
  engine::Ref<engine::GameObject> m_AgreeBtn;
  engine::Ref<engine::GameObject> m_DisagreeBtn;

 protected:
  void OnCreated() override;
};

}  // namespace tesmaru
