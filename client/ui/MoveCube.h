#pragma once
// Moves its object by a joystick's output: full deflection moves it 3 world units per
// second in the joystick's direction (x and y; z stays).
#include "client/ui/Joystick.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace tesmaru::ui::joystick {

class MoveCube : public engine::Behaviour {
 public:
  static constexpr float kSpeed = 3.0f;

  static void Bind(engine::FieldBinder<MoveCube>& b) { b.Field("m_Joystick", &MoveCube::m_Joystick); }

  void OnEnter();
  void OnMove(engine::Vec2 dir, float strength);
  void OnExit();

  engine::Ref<Joystick> m_Joystick;
  engine::Ref<engine::Transform> m_Trans;
  engine::Vec2 m_Dir;
  float m_Strength = 0.0f;
  engine::Vec3 m_Pos;
  bool m_IsMove = false;

 protected:
  void OnCreated() override;
  void Update() override;
  // Leaves the joystick's subscriber lists, so it never calls a destroyed consumer.
  void OnDestroyed() override;
};

}  // namespace tesmaru::ui::joystick
