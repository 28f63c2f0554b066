#pragma once
// Base of the components that place their object's children (lists and grids built from
// an item template, whose items are all created at local position zero). Active rect
// children are anchored to the group's top-left corner and placed in sibling order inside
// the padding; inactive children take no room. Layout runs them before the children are
// laid out, so positions set by code on a group's children do not last.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"
#include "engine/render/TextAnchor.h"

namespace engine {

class LayoutGroup : public Behaviour {
 public:
  LayoutGroup();
  ~LayoutGroup() override;

  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  // Where the block of children sits when it is smaller than the room inside the padding.
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Places the children inside `rect` (the group's own rect).
  virtual void Arrange(const Rect& rect) = 0;
  // The size the children need, padding included.
  virtual Vec2 PreferredSize() = 0;

 protected:
  std::vector<Transform*> LayoutChildren() const;
  // A child's current size (whatever its anchors).
  static Vec2 ChildSize(const Transform* child);
  // Puts a child's top-left corner at (x, y) below and right of the group's top-left.
  static void Place(Transform* child, float x, float y, Vec2 size);
  float AlignOffset(float room, float used, bool vertical) const;
};

}  // namespace engine
