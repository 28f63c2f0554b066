#pragma once
// One phrase of a puzzle row: its direction, the cell of its first character and its text
// (one code point per board character).
#include <optional>
#include <string>

namespace tools::puzzles {

struct PlacedPhrase {
  int direction = 0;
  int startCell = 0;
  std::u32string text;

  // The cell number of character `index`, or none when it falls outside the board.
  // Directions other than along-a-row run down a column, as the game reads them.
  std::optional<int> CellOf(std::size_t index) const;
  // "direction,startCell,text".
  std::string ToContent() const;

  bool operator==(const PlacedPhrase&) const = default;
};

}  // namespace tools::puzzles
