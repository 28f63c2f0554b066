#pragma once
// Reads and writes the `content` member of a phrase row: phrases separated by '|', each
// "direction,startCell,text".
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/puzzles/PlacedPhrase.h"

namespace tools::puzzles {

class PhraseContent {
 public:
  // The phrases in order, or a message saying why the text is not well formed.
  static std::variant<std::vector<PlacedPhrase>, std::string> Parse(std::string_view content);
  static std::string Format(const std::vector<PlacedPhrase>& phrases);
};

}  // namespace tools::puzzles
