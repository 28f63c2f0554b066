#pragma once
// Makes phrase rows from an idiom list: crossword-like layouts of one, two or three
// crossing idioms on the 4 x 5 board, ordered along a difficulty curve (more phrases, more
// characters in the tray). The same list, options and seed always give the same rows.
//
// Parallel phrases of a row are never side by side. Preferences, relaxed only when the list
// runs out: no idiom appears in two rows, and the
// characters on a board are all different (two loose tiles showing the same character
// would look interchangeable to the player, and the board accepts each only at its cell).
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "tools/puzzles/IdiomList.h"
#include "tools/puzzles/PhraseRow.h"

namespace tools::puzzles {

class PuzzleGenerator {
 public:
  struct Tier {
    int difficulty;
    int phrases;
    int loose;
  };
  // The curve, easiest first: one idiom with 1 then 2 loose characters, two crossing
  // idioms with 2..4, three with 4..8 (the tray's size).
  static const std::vector<Tier>& Curve();

  struct Options {
    std::uint64_t seed = 1;
    int rowsPerTier = 160;
  };
  struct Result {
    std::vector<PhraseRow> rows;
    int reusedIdioms = 0;       // placements of an idiom that an earlier row already used
    int repeatedCharacters = 0;  // rows whose board shows a character twice
  };

  explicit PuzzleGenerator(const IdiomList& idioms);

  // Fails with a message when the list cannot fill some layout at all.
  std::variant<Result, std::string> Generate(const Options& options) const;

 private:
  std::vector<std::u32string> m_words;
};

}  // namespace tools::puzzles
