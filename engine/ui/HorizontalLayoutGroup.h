#pragma once
// Lines the children up left to right with `spacing` between them, each at its own width;
// with childForceExpandHeight each is as tall as the room inside the padding.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandHeight = false;

  void Arrange(const Rect& rect) override;
  Vec2 PreferredSize() override;
};

}  // namespace engine
