#pragma once
// Interprets the rect data on UI transforms (anchors, pivot, size delta, anchored position):
// each rect's size comes from its parent's rect and its anchors, and its local position is
// the anchor reference point plus the anchored position. A canvas's own rect is its
// reference resolution centred on its origin.
//
// Local position and anchored position are two views of one placement. Layout keeps them
// in step: a changed anchored position moves the object; a local or world position set by
// code (or a new parent) becomes the new anchored position, as if set through it.
//
// Layout is incremental. A transform that changed is marked stale (Transform::Touch) and
// its ancestors learn that something below them is; a pass walks only those paths, places
// what is stale and goes down a whole subtree only where a rect's size changed. Layout
// drivers (layout groups, content size fitters) read inputs that are not transform data
// (their own settings, texts, which children are active), so every driver is placed again
// in the first pass of each frame and in any pass after a transform changed.
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"

namespace engine {

class Behaviour;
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

  // Layout groups and content size fitters register here while they exist.
  static void RegisterDriver(Behaviour* driver);
  static void UnregisterDriver(Behaviour* driver);
  // How many nodes the last ApplyAll placed (for tests and benchmarks).
  static int lastPlacedCount();
};

}  // namespace engine
