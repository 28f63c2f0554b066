#pragma once
// One pointer's state as handlers see it: positions, what it is over, what it pressed and
// what it drags. Handlers may read everything and may switch the drag threshold off in
// OnInitializePotentialDrag; `used` marks an event as consumed.
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/input/RaycastResult.h"

namespace engine {

class GameObject;

class PointerEventData {
 public:
  int pointerId = 0;
  // Screen pixels, y up from the bottom-left corner of the output.
  Vec2 position;
  Vec2 delta;
  Vec2 pressPosition;
  Vec2 scrollDelta;

  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  Ref<GameObject> pointerEnter;     // deepest hovered object
  Ref<GameObject> pointerPress;     // the object that got the press and may get the click
  Ref<GameObject> rawPointerPress;  // the object hit by the press, handler or not
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;      // the object that gets the drag events
  Ref<GameObject> pointerClick;     // the click handler found from the press

  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  bool used = false;
  int clickCount = 0;
  float clickTime = 0;

  // The world position of the current hit; for the board's tiles this is where the finger is.
  Vec3 worldPosition() const { return pointerCurrentRaycast.worldPosition; }
  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
  void Use() { used = true; }
};

}  // namespace engine
