/*
 * Shared base for components that arrange children. Arrange implementations can collect children
 * with LayoutChildren, measure them with ChildSize, shift the block by AlignOffset and write
 * results through Place. The constructor and destructor keep RectLayout's driver list in step with
 * the group's lifetime.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectLayout.h"

namespace engine {

LayoutGroup::LayoutGroup() { RectLayout::RegisterDriver(this); }

LayoutGroup::~LayoutGroup() { RectLayout::UnregisterDriver(this); }

std::vector<Transform*> LayoutGroup::LayoutChildren() const {
  std::vector<Transform*> out;
  Transform* t = transform();
  for (int i = 0; i < t->childCount(); ++i) {
    Transform* c = t->GetChild(i);
    if (c->isRect() && c->gameObject()->activeSelf()) out.push_back(c);
  }
  return out;
}

Vec2 LayoutGroup::ChildSize(const Transform* child) { return RectLayout::GetRect(child).size(); }

void LayoutGroup::Place(Transform* child, float x, float y, Vec2 size) {
  const Vec2 corner{0, 1};
  if (!(child->anchorMin() == corner)) child->SetAnchorMin(corner);
  if (!(child->anchorMax() == corner)) child->SetAnchorMax(corner);
  if (!(child->sizeDelta() == size)) child->SetSizeDelta(size);
  Vec2 pivot = child->pivot();
  // Input y runs down while anchored y runs up, hence the minus: x 10, y 20, size 100 by 40 and a
  // centred pivot give (60, -40).
  Vec2 anchored{x + pivot.x * size.x, -(y + (1.0f - pivot.y) * size.y)};
  if (!(child->anchoredPosition() == anchored)) child->SetAnchoredPosition(anchored);
}

float LayoutGroup::AlignOffset(float room, float used, bool vertical) const {
  int index = static_cast<int>(childAlignment);
  // Index 5 gives 1 (middle) vertically and 2 (end) horizontally.
  int step = vertical ? index / 3 : index % 3;  // 0 start, 1 middle, 2 end
  float spare = room - used;
  return step == 0 ? 0.0f : step == 1 ? spare * 0.5f : spare;
}

}  // namespace engine
