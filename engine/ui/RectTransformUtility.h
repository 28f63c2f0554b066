#pragma once
// Conversions between screen positions (output pixels, y up) and points in a UI object's
// local rect plane, as joysticks and sliders need them.
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace engine {

class Transform;

class RectTransformUtility {
 public:
  // The screen point in `rect`'s local plane (z = 0). False when the object is on no
  // canvas or no UI is running.
  static bool ScreenPointToLocalPointInRectangle(const Transform* rect, Vec2 screen, Vec2& local);
  // The screen point on `rect`'s plane, in world space.
  static bool ScreenPointToWorldPointInRectangle(const Transform* rect, Vec2 screen, Vec3& world);
  static bool RectangleContainsScreenPoint(const Transform* rect, Vec2 screen);
  static Vec2 WorldToScreenPoint(const Transform* onCanvas, Vec3 world);
};

}  // namespace engine
