/*
 * Moves a transform by joystick input: the callbacks only store direction and strength, and Update
 * applies them on each frame between enter and exit.
 */
#include "client/ui/MoveCube.h"

#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace tesmaru::ui::joystick {

void MoveCube::OnCreated() {
  m_Trans = transform();
  if (!m_Joystick) return;
  m_Joystick->onJoystickEnter.push_back(Joystick::OnJoystickEnter::Bind<&MoveCube::OnEnter>(this));
  m_Joystick->onJoystickMove.push_back(Joystick::OnJoystickMove::Bind<&MoveCube::OnMove>(this));
  m_Joystick->onJoystickExit.push_back(Joystick::OnJoystickExit::Bind<&MoveCube::OnExit>(this));
}

void MoveCube::OnDestroyed() {
  if (!m_Joystick) return;
  // Removal works by equality: binding the same method to the same object gives a delegate equal
  // to the one added in OnCreated.
  std::erase(m_Joystick->onJoystickEnter, Joystick::OnJoystickEnter::Bind<&MoveCube::OnEnter>(this));
  std::erase(m_Joystick->onJoystickMove, Joystick::OnJoystickMove::Bind<&MoveCube::OnMove>(this));
  std::erase(m_Joystick->onJoystickExit, Joystick::OnJoystickExit::Bind<&MoveCube::OnExit>(this));
}

void MoveCube::OnEnter() {
  m_IsMove = true;
  m_Dir = engine::Vec2(0.0f, 0.0f);
  m_Strength = 0.0f;
}

void MoveCube::OnMove(engine::Vec2 dir, float strength) {
  m_Dir = dir;
  m_Strength = strength;
}

void MoveCube::OnExit() { m_IsMove = false; }

void MoveCube::Update() {
  if (!m_IsMove || !m_Trans) return;
  const float dt = engine::Time::deltaTime();
  // The position is read afresh, so changes made elsewhere are kept. With dt 0.02, direction (1,
  // 0) and strength 0.5, x grows by 0.03.
  m_Pos = m_Trans->position();
  m_Pos.x += dt * m_Dir.x * m_Strength * kSpeed;
  m_Pos.y += dt * m_Dir.y * m_Strength * kSpeed;
  m_Trans->SetPosition(m_Pos);
}

}  // namespace tesmaru::ui::joystick
