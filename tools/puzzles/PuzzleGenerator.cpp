/*
 * Builds puzzle rows by drawing a layout of crossing slots and filling it with idioms that agree
 * at the crossings. Generate draws a layout to suit the tier and hands it to one RowBuilder, whose
 * use counts last over all rows so that idioms are spread out. Tiers are built from last to first
 * but numbered from first to last. All draws come from one SeededRandom, so adding, dropping or
 * moving a draw shifts the results of those after it.
 */
#include "tools/puzzles/PuzzleGenerator.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>

#include "tools/common/SeededRandom.h"
#include "tools/puzzles/Board.h"
#include "tools/puzzles/PhraseContent.h"
#include "tools/puzzles/PhraseValidator.h"

namespace tools::puzzles {
namespace {

constexpr int kIdiomLength = 4;

// A slot of a layout; every slot after the first must show at `ownIndex` the character
// that slot `link` shows at `linkIndex`.
struct Slot {
  int direction;
  int startCell;
  int link = -1;
  int linkIndex = 0;
  int ownIndex = 0;
};

// 4 rows with 2 possible start columns make 8 placements along a row, and 5 columns make 5 down;
// taking a row 8 times in 13 gives each placement the same chance.
std::vector<Slot> SingleLayout(SeededRandom& random) {
  if (random.Below(13) < 8) {
    return {{kAlongRow, CellNumber(random.Between(1, kBoardRows), random.Between(1, 2))}};
  }
  return {{kDownColumn, CellNumber(1, random.Between(1, kBoardColumns))}};
}

// The start must be 1 or 2 for four characters to fit, and at most 3 left of column to reach it:
// column 3 allows 1 or 2, column 5 only 2.
int RandomStartColumnThrough(SeededRandom& random, int column) {
  return random.Between(std::max(1, column - (kIdiomLength - 1)), std::min(kBoardColumns - kIdiomLength + 1, column));
}

// A phrase down a column fills all 4 rows, so its index at the crossing is row - 1. With row 2,
// start 2 and column 4, the phrases share cell 9, at index 2 across and index 1 down. The coin
// toss decides which phrase is picked freely and which must fit it.
std::vector<Slot> DoubleLayout(SeededRandom& random) {
  const int row = random.Between(1, kBoardRows);
  const int start = random.Between(1, 2);
  const int column = random.Between(start, start + kIdiomLength - 1);
  const Slot across{kAlongRow, CellNumber(row, start)};
  const Slot down{kDownColumn, CellNumber(1, column)};
  if (random.Below(2) == 0) {
    return {across, {down.direction, down.startCell, 0, column - start, row - 1}};
  }
  return {down, {across.direction, across.startCell, 0, row - 1, column - start}};
}

// Two different values of [low, high] at least two apart, so that parallel phrases never sit
// side by side (their characters would read as words that are not there).
std::pair<int, int> TwoApart(SeededRandom& random, int low, int high) {
  // For 1..4 the pairs are 1-3, 1-4 and 2-4. The range must span at least 2, as an empty list
  // would ask for Below(0).
  std::vector<std::pair<int, int>> pairs;
  for (int a = low; a <= high; ++a) {
    for (int b = a + 2; b <= high; ++b) pairs.emplace_back(a, b);
  }
  auto pair = pairs[random.Below(static_cast<std::uint32_t>(pairs.size()))];
  if (random.Below(2) == 0) std::swap(pair.first, pair.second);
  return pair;
}

// Both crossing phrases link to slot 0 and, being parallel, share no cell, so neither has to match
// the other's characters.
std::vector<Slot> TripleLayout(SeededRandom& random) {
  if (random.Below(2) == 0) {
    // One column crossed by two rows.
    const int column = random.Between(1, kBoardColumns);
    const auto [rowA, rowB] = TwoApart(random, 1, kBoardRows);
    std::vector<Slot> slots{{kDownColumn, CellNumber(1, column)}};
    for (int row : {rowA, rowB}) {
      const int start = RandomStartColumnThrough(random, column);
      slots.push_back({kAlongRow, CellNumber(row, start), 0, row - 1, column - start});
    }
    return slots;
  }
  // One row crossed by two columns.
  const int row = random.Between(1, kBoardRows);
  const int start = random.Between(1, 2);
  const auto [first, second] = TwoApart(random, 0, kIdiomLength - 1);
  std::vector<Slot> slots{{kAlongRow, CellNumber(row, start)}};
  for (int offset : {first, second}) {
    slots.push_back({kDownColumn, CellNumber(1, start + offset), 0, offset, row - 1});
  }
  return slots;
}

// Fills layouts and remembers, over successive calls, how often each word was used. It holds the
// words by reference, so the list must outlive it, and each word needs at least four characters
// because the index reads them unchecked.
class RowBuilder {
 public:
  explicit RowBuilder(const std::vector<std::u32string>& words) : m_words(words), m_uses(words.size(), 0) {
    for (std::size_t w = 0; w < words.size(); ++w) {
      for (int i = 0; i < kIdiomLength; ++i) m_index[Key(words[w][i], i)].push_back(static_cast<int>(w));
    }
  }

  // Fills the layout, or none. Strict: only unused idioms and distinct board characters.
  std::optional<std::vector<PlacedPhrase>> Fill(const std::vector<Slot>& slots, bool strict, SeededRandom& random) {
    std::vector<int> chosen;
    const auto anchor = PickAnchor(strict, random);
    if (!anchor) return std::nullopt;
    chosen.push_back(*anchor);
    for (std::size_t s = 1; s < slots.size(); ++s) {
      const Slot& slot = slots[s];
      // The link must name an earlier slot, since chosen holds only the words picked so far.
      const char32_t ch = m_words[chosen[slot.link]][slot.linkIndex];
      auto found = m_index.find(Key(ch, slot.ownIndex));
      if (found == m_index.end()) return std::nullopt;
      std::vector<int> candidates;
      int leastUses = INT32_MAX;
      for (int w : found->second) {
        if (std::find(chosen.begin(), chosen.end(), w) != chosen.end()) continue;
        if (strict && m_uses[w] > 0) continue;
        // A lower count restarts the list, so only the least used words remain: counts 2, 1, 1
        // leave the last two.
        if (m_uses[w] < leastUses) candidates.clear(), leastUses = m_uses[w];
        if (m_uses[w] == leastUses) candidates.push_back(w);
      }
      if (candidates.empty()) return std::nullopt;
      chosen.push_back(candidates[random.Below(static_cast<std::uint32_t>(candidates.size()))]);
    }
    std::vector<PlacedPhrase> phrases;
    for (std::size_t s = 0; s < slots.size(); ++s) {
      phrases.push_back({slots[s].direction, slots[s].startCell, m_words[chosen[s]]});
    }
    if (strict && HasRepeatedCharacter(phrases)) return std::nullopt;
    // Counts change only once the row is accepted, so a failed attempt leaves them as they were. A
    // word placed three times adds 2 to m_reused.
    for (int w : chosen) {
      if (m_uses[w]++ > 0) ++m_reused;
    }
    return phrases;
  }

  int reused() const { return m_reused; }

  // A crossing cell is counted once, so its shared character is no repeat. CellOf is dereferenced
  // unchecked, so the phrases must lie on the board.
  static bool HasRepeatedCharacter(const std::vector<PlacedPhrase>& phrases) {
    std::unordered_map<int, char32_t> cells;
    std::set<char32_t> shown;
    for (const auto& phrase : phrases) {
      for (std::size_t i = 0; i < phrase.text.size(); ++i) {
        if (cells.emplace(*phrase.CellOf(i), phrase.text[i]).second && !shown.insert(phrase.text[i]).second) {
          return true;
        }
      }
    }
    return false;
  }

 private:
  // The index 0..3 takes the two low bits, so different pairs of character and position get
  // different keys.
  static std::uint64_t Key(char32_t ch, int index) { return (static_cast<std::uint64_t>(ch) << 2) | index; }

  std::optional<int> PickAnchor(bool strict, SeededRandom& random) {
    const auto count = static_cast<std::uint32_t>(m_words.size());
    for (int attempt = 0; attempt < 64; ++attempt) {
      const int w = static_cast<int>(random.Below(count));
      if (!strict || m_uses[w] == 0) return w;
    }
    // Reached only in strict mode, after 64 draws hit used words; the scan settles whether an
    // unused word is left.
    std::vector<int> unused;
    for (std::uint32_t w = 0; w < count; ++w) {
      if (m_uses[w] == 0) unused.push_back(static_cast<int>(w));
    }
    if (unused.empty()) return std::nullopt;
    return unused[random.Below(static_cast<std::uint32_t>(unused.size()))];
  }

  const std::vector<std::u32string>& m_words;
  std::vector<int> m_uses;
  std::unordered_map<std::uint64_t, std::vector<int>> m_index;
  int m_reused = 0;
};

}  // namespace

const std::vector<PuzzleGenerator::Tier>& PuzzleGenerator::Curve() {
  static const std::vector<Tier> curve{
      {1, 1, 1}, {2, 1, 2}, {3, 2, 2}, {4, 2, 3}, {5, 2, 4},
      {6, 3, 4}, {7, 3, 5}, {8, 3, 6}, {9, 3, 7}, {10, 3, kTraySlots},
  };
  return curve;
}

PuzzleGenerator::PuzzleGenerator(const IdiomList& idioms) {
  for (const auto& entry : idioms.entries()) {
    if (IdiomList::IsBoardIdiom(entry.word)) m_words.push_back(entry.word);
  }
}

std::variant<PuzzleGenerator::Result, std::string> PuzzleGenerator::Generate(const Options& options) const {
  if (m_words.empty()) return std::string("the idiom list holds no four-character idiom");
  if (options.rowsPerTier < 1) return std::string("rows per tier must be at least 1");
  SeededRandom random(options.seed);
  RowBuilder builder(m_words);
  Result result;

  // The hardest layouts need the most crossings, so they draw from the full list first.
  std::vector<std::vector<PhraseRow>> byTier(Curve().size());
  for (std::size_t t = Curve().size(); t-- > 0;) {
    const Tier& tier = Curve()[t];
    for (int n = 0; n < options.rowsPerTier; ++n) {
      std::optional<std::vector<PlacedPhrase>> phrases;
      for (int attempt = 0; attempt < 4000 && !phrases; ++attempt) {
        // Attempts 0..1999 demand unused words and distinct characters; 2000..3999 permit both
        // kinds of repeat, so a small list can still fill its rows.
        const bool strict = attempt < 2000;
        const auto layout = tier.phrases == 1   ? SingleLayout(random)
                            : tier.phrases == 2 ? DoubleLayout(random)
                                                : TripleLayout(random);
        phrases = builder.Fill(layout, strict, random);
      }
      if (!phrases) {
        return "no idioms of the list fill a layout of " + std::to_string(tier.phrases) + " crossing phrases";
      }
      if (RowBuilder::HasRepeatedCharacter(*phrases)) ++result.repeatedCharacters;
      byTier[t].push_back({0, PhraseContent::Format(*phrases), tier.loose, tier.difficulty});
    }
  }
  for (auto& rows : byTier) {
    for (auto& row : rows) {
      // Ids follow the joined order, not the build order: with 10 tiers of 5 rows each, the tier
      // built first gets 46 to 50.
      row.id = static_cast<int>(result.rows.size()) + 1;
      result.rows.push_back(std::move(row));
    }
  }
  result.reusedIdioms = builder.reused();
  return result;
}

}  // namespace tools::puzzles
