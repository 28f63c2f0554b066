#pragma once
// Interprets the rect data on UI transforms (anchors, pivot, size delta, anchored position):
// each rect's size comes from its parent's rect and its anchors, and its local position is
// the anchor reference point plus the anchored position. A canvas's own rect is its
// reference resolution centred on its origin.
//
// Local position and anchored position are two views of one placement. Layout keeps them
// in step: a changed anchored position moves the object; a local or world position set by
// code (or a new parent) becomes the new anchored position, as if set through it.
#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"

namespace engine {

class Transform;

class RectLayout {
 public:
  // The rect of `t` in its own local space (pivot at the origin). Zero size for objects
  // that are not UI rects.
  static Rect GetRect(const Transform* t);
  // The same, given its parent's rect (for walks that go down the tree).
  static Rect GetRectInParent(const Transform* t, const Rect& parentRect);
  // Lays out `root` and everything below it (inactive objects too).
  static void ApplyTree(Transform* root);
  // Lays out every canvas of the loaded scenes. Within a frame, cheap when no transform
  // changed since the last call; `force` lays out regardless (after activations or
  // layout-group changes in the same frame).
  static void ApplyAll(bool force = false);
  // Forgets what layout wrote (tests and world teardown).
  static void Reset();
};

}  // namespace engine
