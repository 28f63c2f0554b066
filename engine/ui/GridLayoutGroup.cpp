/*
 * Derives a column count first, then the row count, the block size and each child's cell from it;
 * measuring and placing share Columns, so they agree as long as both see the same width.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/RectLayout.h"

namespace engine {

int GridLayoutGroup::Columns(float width, int count) const {
  if (count <= 0) return 1;
  switch (constraint) {
    case Constraint::FixedColumnCount: return std::max(1, constraintCount);
    case Constraint::FixedRowCount: {
      int rows = std::max(1, constraintCount);
      // Rounds up so that the children fit in the given rows: 7 children in 3 rows need (7 + 2) /
      // 3 = 3 columns.
      return std::max(1, (count + rows - 1) / rows);
    }
    case Constraint::Flexible: break;
  }
  float room = width - paddingLeft - paddingRight;
  // Each column but the last carries a gap, so one spacing is added to the room: 320 wide with
  // cells of 100 and gaps of 10 gives 330 / 110 = 3. The small extra keeps rounding error from
  // losing a column that fits exactly.
  int fit = static_cast<int>(std::floor((room + spacing.x + 0.001f) / (cellSize.x + spacing.x)));
  return std::clamp(fit, 1, count);
}

Vec2 GridLayoutGroup::PreferredSize() {
  int count = static_cast<int>(LayoutChildren().size());
  int columns = Columns(RectLayout::GetRect(transform()).width, count);
  int rows = count == 0 ? 0 : (count + columns - 1) / columns;
  // Columns left empty don't widen the block, so 2 children in a fixed 5-column grid are measured
  // and aligned as 2 cells.
  int usedColumns = std::min(columns, count);
  float w = usedColumns * cellSize.x + std::max(0, usedColumns - 1) * spacing.x;
  float h = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
  return {w + paddingLeft + paddingRight, h + paddingTop + paddingBottom};
}

void GridLayoutGroup::Arrange(const Rect& rect) {
  auto children = LayoutChildren();
  int count = static_cast<int>(children.size());
  int columns = Columns(rect.width, count);
  Vec2 need = PreferredSize();
  float x0 = paddingLeft + AlignOffset(rect.width - paddingLeft - paddingRight, need.x - paddingLeft - paddingRight, false);
  float y0 = paddingTop + AlignOffset(rect.height - paddingTop - paddingBottom, need.y - paddingTop - paddingBottom, true);
  for (int i = 0; i < count; ++i) {
    int col = i % columns, row = i / columns;
    Place(children[static_cast<size_t>(i)], x0 + col * (cellSize.x + spacing.x), y0 + row * (cellSize.y + spacing.y),
          cellSize);
  }
}

}  // namespace engine
