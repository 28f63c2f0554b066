#pragma once
// Places the children in a grid of equal cells, row by row from the top-left: as many
// columns as fit the width (Flexible), or a fixed number of columns or rows.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  Vec2 cellSize{100, 100};
  Vec2 spacing;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void Arrange(const Rect& rect) override;
  Vec2 PreferredSize() override;

 private:
  int Columns(float width, int count) const;
};

}  // namespace engine
