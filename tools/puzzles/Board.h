#pragma once
// The geometry of the game's board and tray as the puzzles must respect it: 4 rows by 5
// columns, cells numbered 1..20 row by row from the top left, and 8 tray slots (the board
// view's template holds that many).
namespace tools::puzzles {

inline constexpr int kBoardRows = 4;
inline constexpr int kBoardColumns = 5;
inline constexpr int kBoardCells = kBoardRows * kBoardColumns;
inline constexpr int kTraySlots = 8;

inline constexpr int kAlongRow = 1;
inline constexpr int kDownColumn = 2;

inline constexpr int CellNumber(int row, int column) { return (row - 1) * kBoardColumns + column; }
inline constexpr int RowOfCell(int cell) { return (cell + kBoardColumns - 1) / kBoardColumns; }
inline constexpr int ColumnOfCell(int cell) { return cell - kBoardColumns * (RowOfCell(cell) - 1); }

}  // namespace tools::puzzles
