/*
 * Converts between screen and UI object space by way of the object's canvas. A screen point
 * becomes a canvas point, then a world point on the canvas's z = 0 plane, then a point local to
 * the rect, and each query builds on the step before it. When a conversion returns false, its
 * output argument is left unwritten.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const Transform* rect, Vec2 screen, Vec3& world) {
  UiSystem* ui = UiSystem::current();
  Canvas* canvas = rect ? Canvas::Of(rect->gameObject()) : nullptr;
  if (!ui || !canvas) return false;
  Vec2 c = ui->ScreenToCanvas(screen);
  world = canvas->transform()->TransformPoint({c.x, c.y, 0});
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const Transform* rect, Vec2 screen, Vec2& local) {
  Vec3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screen, world)) return false;
  // Pending layout changes must reach the transforms before the inverse is taken, or the result
  // would refer to the old placement.
  RectLayout::ApplyAll();
  local = rect->InverseTransformPoint(world).xy();
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const Transform* rect, Vec2 screen) {
  Vec2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, local)) return false;
  Rect r = RectLayout::GetRect(rect);
  // Points exactly on an edge count as inside.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vec2 RectTransformUtility::WorldToScreenPoint(const Transform* onCanvas, Vec3 world) {
  UiSystem* ui = UiSystem::current();
  Canvas* canvas = onCanvas ? Canvas::Of(onCanvas->gameObject()) : nullptr;
  if (!ui) return {};
  // Without a canvas, world x and y are taken as canvas units.
  if (!canvas) return ui->CanvasToScreen(world.xy());
  return ui->WorldToScreen(world, *canvas);
}

}  // namespace engine
