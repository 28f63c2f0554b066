#pragma once
// One row of the phrase table as stored in its source file. `difficulty` is ours: the game
// ignores the member, the generator and the validator use it to keep the rows in order.
#include <optional>
#include <string>

namespace tools::puzzles {

struct PhraseRow {
  int id = 0;
  std::string content;
  int slatNum = 0;
  std::optional<int> difficulty;

  bool operator==(const PhraseRow&) const = default;
};

}  // namespace tools::puzzles
