/*
 * Measures the row as a whole, aligns that block inside the padding, then walks the children from
 * left to right with a running x.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

Vec2 HorizontalLayoutGroup::PreferredSize() {
  float w = 0, h = 0;
  auto children = LayoutChildren();
  for (Transform* c : children) {
    w += ChildSize(c).x;
    h = std::max(h, ChildSize(c).y);
  }
  // Gaps lie only between children: widths 100 and 50 with spacing 10 need 160, and a single child
  // adds no gap.
  if (children.size() > 1) w += spacing * static_cast<float>(children.size() - 1);
  return {w + paddingLeft + paddingRight, h + paddingTop + paddingBottom};
}

void HorizontalLayoutGroup::Arrange(const Rect& rect) {
  const float roomW = rect.width - paddingLeft - paddingRight;
  const float roomH = rect.height - paddingTop - paddingBottom;
  Vec2 need = PreferredSize();
  // The preferred size includes the padding, which is taken off again because the room is measured
  // without it.
  float x = paddingLeft + AlignOffset(roomW, need.x - paddingLeft - paddingRight, false);
  for (Transform* c : LayoutChildren()) {
    Vec2 size = ChildSize(c);
    if (childForceExpandHeight) size.y = roomH;
    float y = paddingTop + AlignOffset(roomH, size.y, true);
    Place(c, x, y, size);
    x += size.x + spacing;
  }
}

}  // namespace engine
