#pragma once
// An on-screen joystick: a round area with a thumb that follows the finger inside a circle
// of `m_Radius` and reports a direction and a strength (0 to 1) to its subscribers. A fixed
// joystick stays where the layout put it; a moving one jumps to the press point.
#include <vector>

#include "client/ui/JoystickType.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/input/IBeginDragHandler.h"
#include "engine/input/IDragHandler.h"
#include "engine/input/IEndDragHandler.h"
#include "engine/input/IPointerDownHandler.h"
#include "engine/input/IPointerUpHandler.h"

namespace engine {
class CanvasGroup;
}

namespace tesmaru::ui::joystick {

class Joystick : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
 public:
  using OnJoystickEnter = engine::Delegate<void()>;
  using OnJoystickMove = engine::Delegate<void(engine::Vec2 dir, float strength)>;
  using OnJoystickExit = engine::Delegate<void()>;

  static void Bind(engine::FieldBinder<Joystick>& b);

  void SetupJoystick(JoystickType type) { m_JoystickType = type; }

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  engine::Ref<engine::Transform> m_AreaTrans;
  engine::Ref<engine::Transform> m_ThumbTrans;
  bool m_DisplayJoystick = true;
  // Every subscriber is called, in the order added.
  std::vector<OnJoystickEnter> onJoystickEnter;
  std::vector<OnJoystickMove> onJoystickMove;
  std::vector<OnJoystickExit> onJoystickExit;
  float m_Radius = 0.0f;
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  engine::Vec3 m_ShowInstallPos;
  engine::Vec3 m_OriginLocalPos;
  JoystickType m_JoystickType = JoystickType::Fixed;
  bool m_isClicked = false;

 protected:
  void OnCreated() override;

 private:
  void OnMoveJoystickDown(engine::PointerEventData& eventData);
  void OnFixedJoystickDown(engine::PointerEventData& eventData);
  void OnMoveThumb(engine::PointerEventData& eventData);
  // The pointer in this object's local rect plane, z = 0.
  engine::Vec3 LocalPoint(const engine::PointerEventData& eventData) const;
  void PlaceAt(engine::Vec3 local);
  // Hides (when asked to) and puts area and thumb back to the rest position.
  void ResetToRest();
  void SetGroupAlpha(float alpha);
};

}  // namespace tesmaru::ui::joystick
