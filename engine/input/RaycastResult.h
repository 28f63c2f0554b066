#pragma once
// What a pointer is over: the top-most raycast target under it and where that point lies.
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace engine {

class GameObject;
class Canvas;

struct RaycastResult {
  Ref<GameObject> gameObject;
  Canvas* canvas = nullptr;         // valid only while the hit object lives
  Vec3 worldPosition;               // the hit on the canvas plane, in world space
  Vec2 canvasPosition;              // the hit in canvas units (canvas centre origin, y up)
  Vec2 screenPosition;
  int sortingOrder = 0;             // of the canvas
  int depth = 0;                    // draw order within the canvas; larger is on top

  bool isValid() const { return static_cast<bool>(gameObject); }
};

}  // namespace engine
