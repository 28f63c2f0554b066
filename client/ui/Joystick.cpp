/*
 * Turns pointer events into a thumb position and into a direction and strength for subscribers. A
 * press sets the origin, drags are measured against it, and release puts area and thumb back at
 * rest. A fixed joystick signals enter on press and exit on release; a moving one signals them
 * when a drag begins and ends, so a tap without a drag signals neither. The origin must be set
 * before OnMoveThumb runs, since every offset is taken from it.
 */
#include "client/ui/Joystick.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/input/PointerEventData.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectTransformUtility.h"

namespace tesmaru::ui::joystick {

void Joystick::Bind(engine::FieldBinder<Joystick>& b) {
  b.Field("m_AreaTrans", &Joystick::m_AreaTrans)
      .Field("m_ThumbTrans", &Joystick::m_ThumbTrans)
      .Field("m_DisplayJoystick", &Joystick::m_DisplayJoystick)
      .Field("m_JoystickType", &Joystick::m_JoystickType);
}

void Joystick::OnCreated() {
  m_CanvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
  if (m_AreaTrans) m_Radius = engine::RectLayout::GetRect(m_AreaTrans.get()).width * 0.5f;
  // The rest position is read once from the thumb; later presses and releases place both area and
  // thumb there.
  if (m_ThumbTrans) m_ShowInstallPos = m_ThumbTrans->localPosition();
  // A joystick that hides when released starts hidden.
  if (!m_DisplayJoystick) SetGroupAlpha(0.0f);
}

void Joystick::OnPointerDown(engine::PointerEventData& eventData) {
  SetGroupAlpha(1.0f);
  if (m_JoystickType == JoystickType::Fixed) {
    OnFixedJoystickDown(eventData);
  } else {
    OnMoveJoystickDown(eventData);
  }
}

void Joystick::OnFixedJoystickDown(engine::PointerEventData& eventData) {
  m_OriginLocalPos = m_ShowInstallPos;
  PlaceAt(m_OriginLocalPos);
  // Enter goes out before the first move: a subscriber such as MoveCube clears its direction on
  // enter and would lose a move sent earlier.
  for (const auto& enter : onJoystickEnter) enter();
  OnMoveThumb(eventData);
}

void Joystick::OnMoveJoystickDown(engine::PointerEventData& eventData) {
  m_OriginLocalPos = LocalPoint(eventData);
  PlaceAt(m_OriginLocalPos);
}

void Joystick::OnBeginDrag(engine::PointerEventData&) {
  if (m_JoystickType != JoystickType::Move) return;
  for (const auto& enter : onJoystickEnter) enter();
}

void Joystick::OnDrag(engine::PointerEventData& eventData) { OnMoveThumb(eventData); }

void Joystick::OnMoveThumb(engine::PointerEventData& eventData) {
  engine::Vec3 p = LocalPoint(eventData);
  const float dx = p.x - m_OriginLocalPos.x;
  const float dy = p.y - m_OriginLocalPos.y;
  const float dz = p.z - m_OriginLocalPos.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Pulls the point back onto the circle along the same direction. With radius 100 and offset
  // (150, 200), length is 250 and k is 0.4, so the thumb sits at (60, 80), reported as direction
  // (0.6, 0.8) and strength 1.
  if (length > m_Radius && length > 0.0f) {
    const float k = m_Radius / length;
    p = engine::Vec3(m_OriginLocalPos.x + dx * k, m_OriginLocalPos.y + dy * k, m_OriginLocalPos.z + dz * k);
  }
  if (m_ThumbTrans) m_ThumbTrans->SetLocalPosition(p);
  if (onJoystickMove.empty()) return;
  const float ox = p.x - m_OriginLocalPos.x;
  const float oy = p.y - m_OriginLocalPos.y;
  const float planar = std::sqrt(ox * ox + oy * oy);
  const engine::Vec2 dir = planar > 0.0f ? engine::Vec2(ox / planar, oy / planar) : engine::Vec2(0.0f, 0.0f);
  float strength = m_Radius > 0.0f ? planar / m_Radius : 0.0f;
  // Rounding in the scaling above can leave the ratio slightly over 1.
  if (strength > 1.0f) strength = 1.0f;
  for (const auto& move : onJoystickMove) move(dir, strength);
}

void Joystick::OnPointerUp(engine::PointerEventData&) {
  ResetToRest();
  if (m_JoystickType == JoystickType::Fixed) {
    for (const auto& exit : onJoystickExit) exit();
  }
}

void Joystick::OnEndDrag(engine::PointerEventData&) {
  ResetToRest();
  if (m_JoystickType == JoystickType::Move) {
    for (const auto& exit : onJoystickExit) exit();
  }
}

void Joystick::ResetToRest() {
  if (!m_DisplayJoystick) SetGroupAlpha(0.0f);
  PlaceAt(m_ShowInstallPos);
}

void Joystick::PlaceAt(engine::Vec3 local) {
  if (m_AreaTrans) m_AreaTrans->SetLocalPosition(local);
  if (m_ThumbTrans) m_ThumbTrans->SetLocalPosition(local);
}

void Joystick::SetGroupAlpha(float alpha) {
  if (m_CanvasGroup) m_CanvasGroup->alpha = alpha;
}

engine::Vec3 Joystick::LocalPoint(const engine::PointerEventData& eventData) const {
  engine::Vec2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(transform(), eventData.position, local)) {
    // With no point on the plane the origin stands in, which OnMoveThumb reports as zero direction
    // and strength.
    return m_OriginLocalPos;
  }
  return engine::Vec3(local.x, local.y, 0.0f);
}

}  // namespace tesmaru::ui::joystick
