/*
 * Gathers rule breaches in a list instead of stopping at the first. ValidateTable checks ids and
 * difficulty and calls ValidateRow for each row, which parses the content, checks the phrases one
 * by one, then compares them in pairs by shared cells. Content that does not parse ends its row
 * early, and a phrase off the board skips the pair checks, which need the cells of all phrases.
 * Nothing is kept between calls.
 */
#include "tools/puzzles/PhraseValidator.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <variant>

#include "tools/puzzles/Board.h"
#include "tools/puzzles/PhraseContent.h"
#include "tools/text/Utf8.h"

namespace tools::puzzles {
namespace {

std::string Name(const PlacedPhrase& phrase, std::size_t index) {
  return "phrase " + std::to_string(index + 1) + " (" + text::EncodeUtf8(phrase.text) + ")";
}

// Cells of each character, or none when any character leaves the board.
std::optional<std::vector<int>> CellsOf(const PlacedPhrase& phrase) {
  std::vector<int> cells;
  for (std::size_t i = 0; i < phrase.text.size(); ++i) {
    auto cell = phrase.CellOf(i);
    if (!cell) return std::nullopt;
    cells.push_back(*cell);
  }
  return cells;
}

// Union-find lookup: parent[i] == i marks the root of a group, and each step points i at its
// grandparent, which shortens later walks.
int FindRoot(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

int PhraseValidator::BoardCharacters(const std::vector<PlacedPhrase>& phrases) {
  // Cells run from 1 to 20, so index 0 stays unused. A crossing is counted once: two phrases of
  // four characters sharing one cell give 7.
  std::array<bool, kBoardCells + 1> used{};
  int count = 0;
  for (const auto& phrase : phrases) {
    for (std::size_t i = 0; i < phrase.text.size(); ++i) {
      auto cell = phrase.CellOf(i);
      if (cell && !used[*cell]) {
        used[*cell] = true;
        ++count;
      }
    }
  }
  return count;
}

std::vector<PhraseValidator::Issue> PhraseValidator::ValidateRow(const PhraseRow& row) {
  std::vector<Issue> issues;
  auto fail = [&](std::string message) { issues.push_back({row.id, std::move(message)}); };

  auto parsed = PhraseContent::Parse(row.content);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    fail(*error);
    return issues;
  }
  const auto& phrases = std::get<std::vector<PlacedPhrase>>(parsed);

  std::vector<std::optional<std::vector<int>>> cells;
  bool allOnBoard = true;
  for (std::size_t p = 0; p < phrases.size(); ++p) {
    const auto& phrase = phrases[p];
    if (phrase.direction != kAlongRow && phrase.direction != kDownColumn) {
      fail(Name(phrase, p) + ": direction " + std::to_string(phrase.direction) + " is neither 1 nor 2");
    }
    if (phrase.startCell < 1 || phrase.startCell > kBoardCells) {
      fail(Name(phrase, p) + ": start cell " + std::to_string(phrase.startCell) + " is not 1..20");
    }
    if (!std::all_of(phrase.text.begin(), phrase.text.end(), text::IsBoardIdeograph)) {
      fail(Name(phrase, p) + ": a character is not a CJK ideograph of U+4E00..U+9FA5");
    }
    cells.push_back(CellsOf(phrase));
    if (!cells.back()) {
      allOnBoard = false;
      // A start cell outside 1..20 was reported above and also makes CellsOf return none, so this
      // message is left out then.
      if (phrase.startCell >= 1 && phrase.startCell <= kBoardCells) {
        fail(Name(phrase, p) + " from cell " + std::to_string(phrase.startCell) + " leaves the board");
      }
    }
    for (std::size_t q = 0; q < p; ++q) {
      if (phrases[q].text == phrase.text) fail(Name(phrase, p) + " repeats phrase " + std::to_string(q + 1));
    }
  }

  if (allOnBoard) {
    std::vector<int> parent(phrases.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (std::size_t p = 0; p < phrases.size(); ++p) {
      for (std::size_t q = 0; q < p; ++q) {
        for (std::size_t i = 0; i < cells[p]->size(); ++i) {
          for (std::size_t j = 0; j < cells[q]->size(); ++j) {
            if ((*cells[p])[i] != (*cells[q])[j]) continue;
            const std::string at = " at cell " + std::to_string((*cells[p])[i]);
            // Phrases of one direction may not share a cell even where the characters agree;
            // phrases of different directions may, if the characters match.
            if (phrases[p].direction == phrases[q].direction) {
              fail(Name(phrases[p], p) + " overlaps " + Name(phrases[q], q) + " in the same direction" + at);
            } else if (phrases[p].text[i] != phrases[q].text[j]) {
              fail(Name(phrases[p], p) + " crosses " + Name(phrases[q], q) + at +
                   " with a different character");
            }
            // Any shared cell links the two, even a faulty one, so a wrong crossing is not
            // reported again as a missing link. With phrase 2 crossing 1 and phrase 3 crossing 2,
            // all three end in one group though 1 and 3 do not meet.
            parent[FindRoot(parent, static_cast<int>(p))] = FindRoot(parent, static_cast<int>(q));
          }
        }
      }
    }
    for (std::size_t p = 1; p < phrases.size(); ++p) {
      if (FindRoot(parent, static_cast<int>(p)) != FindRoot(parent, 0)) {
        fail(Name(phrases[p], p) + " does not cross the other phrases");
        // One message is enough: it names the first phrase outside the group of phrase 1.
        break;
      }
    }
  }

  const int onBoard = BoardCharacters(phrases);
  // Only the first bound that fails is reported. One phrase of four characters allows up to 4, two
  // that cross allow 7, and three covering 10 cells are held to the 8 tray slots.
  if (row.slatNum < 1) {
    fail("slatNum " + std::to_string(row.slatNum) + " takes no character off the board");
  } else if (row.slatNum > onBoard) {
    fail("slatNum " + std::to_string(row.slatNum) + " exceeds the " + std::to_string(onBoard) +
         " characters on the board");
  } else if (row.slatNum > kTraySlots) {
    fail("slatNum " + std::to_string(row.slatNum) + " exceeds the " + std::to_string(kTraySlots) +
         " tray slots");
  }
  return issues;
}

std::vector<PhraseValidator::Issue> PhraseValidator::ValidateTable(const std::vector<PhraseRow>& rows) {
  std::vector<Issue> issues;
  if (rows.empty()) issues.push_back({0, "the table has no rows"});
  std::optional<int> lastDifficulty;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    const int expectedId = static_cast<int>(i) + 1;
    if (row.id != expectedId) {
      issues.push_back({row.id, "id " + std::to_string(row.id) + " where " + std::to_string(expectedId) +
                                    " belongs (ids run 1..N in file order)"});
    }
    // lastDifficulty holds the value of the last row that had one, so rows without it are passed
    // over: 3, none, 2 still reports the fall.
    if (row.difficulty) {
      if (lastDifficulty && *row.difficulty < *lastDifficulty) {
        issues.push_back({row.id, "difficulty " + std::to_string(*row.difficulty) + " falls below " +
                                      std::to_string(*lastDifficulty) + " of the row before"});
      }
      lastDifficulty = row.difficulty;
    }
    auto rowIssues = ValidateRow(row);
    issues.insert(issues.end(), rowIssues.begin(), rowIssues.end());
  }
  return issues;
}

std::string PhraseValidator::Describe(const Issue& issue) {
  return "row " + std::to_string(issue.rowId) + ": " + issue.message;
}

}  // namespace tools::puzzles
