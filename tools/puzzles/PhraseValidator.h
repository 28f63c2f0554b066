#pragma once
// Checks phrase rows against every rule the board and the tray impose, so that a table
// that passes can be played as the game builds it.
//
// A row is good when its content parses; every phrase is of direction 1 or 2, starts on a
// cell 1..20, is made of CJK ideographs and lies wholly on the 4 x 5 board; no phrase text
// repeats in the row; two phrases of one direction share no cell; two phrases that cross
// carry the same character at the crossing; all phrases of the row are linked through
// crossings; and 1 <= slatNum <= min(board characters, tray slots). A table is good when
// every row is, ids run 1..N in file order and the difficulty never falls.
#include <string>
#include <vector>

#include "tools/puzzles/PhraseRow.h"
#include "tools/puzzles/PlacedPhrase.h"

namespace tools::puzzles {

class PhraseValidator {
 public:
  struct Issue {
    int rowId = 0;
    std::string message;
  };

  static std::vector<Issue> ValidateRow(const PhraseRow& row);
  static std::vector<Issue> ValidateTable(const std::vector<PhraseRow>& rows);

  // Distinct cells the phrases cover: the characters the board shows.
  static int BoardCharacters(const std::vector<PlacedPhrase>& phrases);

  static std::string Describe(const Issue& issue);
};

}  // namespace tools::puzzles
