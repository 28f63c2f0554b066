/*
 * Measures and places a column of children: Arrange takes the content height from PreferredSize,
 * aligns that block within the padding, then moves down child by child.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

Vec2 VerticalLayoutGroup::PreferredSize() {
  float w = 0, h = 0;
  auto children = LayoutChildren();
  for (Transform* c : children) {
    w = std::max(w, ChildSize(c).x);
    h += ChildSize(c).y;
  }
  // Gaps lie only between children: three with spacing 10 add 20, one adds none.
  if (children.size() > 1) h += spacing * static_cast<float>(children.size() - 1);
  return {w + paddingLeft + paddingRight, h + paddingTop + paddingBottom};
}

void VerticalLayoutGroup::Arrange(const Rect& rect) {
  const float roomW = rect.width - paddingLeft - paddingRight;
  const float roomH = rect.height - paddingTop - paddingBottom;
  Vec2 need = PreferredSize();
  // PreferredSize includes the padding, which roomH already excludes, so it is taken off before
  // the two are compared.
  float y = paddingTop + AlignOffset(roomH, need.y - paddingTop - paddingBottom, true);
  for (Transform* c : LayoutChildren()) {
    Vec2 size = ChildSize(c);
    if (childForceExpandWidth) size.x = roomW;
    float x = paddingLeft + AlignOffset(roomW, size.x, false);
    Place(c, x, y, size);
    y += size.y + spacing;
  }
}

}  // namespace engine
