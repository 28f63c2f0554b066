#pragma once
// Stacks the children top to bottom with `spacing` between them, each at its own height;
// with childForceExpandWidth each is as wide as the room inside the padding.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class VerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = false;

  void Arrange(const Rect& rect) override;
  Vec2 PreferredSize() override;
};

}  // namespace engine
