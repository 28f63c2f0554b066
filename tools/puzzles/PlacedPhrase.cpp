/*
 * Works out board cells from a start cell and direction, and writes a phrase back as content text.
 */
#include "tools/puzzles/PlacedPhrase.h"

#include "tools/puzzles/Board.h"
#include "tools/text/Utf8.h"

namespace tools::puzzles {

std::optional<int> PlacedPhrase::CellOf(std::size_t index) const {
  if (startCell < 1 || startCell > kBoardCells) return std::nullopt;
  int row = RowOfCell(startCell);
  int column = ColumnOfCell(startCell);
  if (direction == kAlongRow) {
    column += static_cast<int>(index);
  } else {
    row += static_cast<int>(index);
  }
  // Cell 9 is row 2, column 4: along the row, index 1 gives cell 10, while index 2 gives column 6
  // and so none.
  if (row > kBoardRows || column > kBoardColumns) return std::nullopt;
  return CellNumber(row, column);
}

std::string PlacedPhrase::ToContent() const {
  return std::to_string(direction) + "," + std::to_string(startCell) + "," + text::EncodeUtf8(text);
}

}  // namespace tools::puzzles
