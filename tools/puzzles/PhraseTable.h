#pragma once
// The phrase table's source file: {"dataList":[{"id":..,"content":..,"slatNum":..,
// "difficulty":..},...]}, written one row per line so that changes read well in a diff.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/puzzles/PhraseRow.h"

namespace tools::puzzles {

class PhraseTable {
 public:
  // Rows in file order, or a message. Members a row lacks keep their defaults, as the game
  // reads them; a member of the wrong type is an error.
  static std::variant<std::vector<PhraseRow>, std::string> Parse(std::string_view json);
  static std::string Write(const std::vector<PhraseRow>& rows);
};

}  // namespace tools::puzzles
