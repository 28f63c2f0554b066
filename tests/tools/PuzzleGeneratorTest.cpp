/*
 * Checks the way from a tab-separated idiom list through the generator to a phrase table, and the
 * command that wraps it. Each generated table is handed to PhraseValidator, so generator and
 * validator are held to the same rules. The remaining tests pin down what the list parser accepts,
 * that a seed fixes the result, how the table gets harder along its length, and what happens when
 * the list is too small or its idioms cannot cross.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <variant>

#include "tools/cli/ContentTool.h"
#include "tools/common/FileIo.h"
#include "tools/puzzles/Board.h"
#include "tools/puzzles/IdiomList.h"
#include "tools/puzzles/PhraseContent.h"
#include "tools/puzzles/PhraseTable.h"
#include "tools/puzzles/PhraseValidator.h"
#include "tools/puzzles/PuzzleGenerator.h"

using namespace tools::puzzles;

namespace {

const std::string kIdiomsPath = std::string(TESMARU_SOURCE_DIR) + "/content/Chinese/Config/sources/idioms.tsv";

// A list that failed to parse is recorded by the check and then makes std::get throw, so no test
// goes on with an empty list.
IdiomList CommittedIdioms() {
  auto list = IdiomList::Parse(tools::ReadFile(kIdiomsPath).value_or(""));
  EXPECT_TRUE(std::holds_alternative<IdiomList>(list));
  return std::get<IdiomList>(list);
}

PuzzleGenerator::Result Generate(const IdiomList& list, std::uint64_t seed, int perTier) {
  auto result = PuzzleGenerator(list).Generate({seed, perTier});
  EXPECT_TRUE(std::holds_alternative<PuzzleGenerator::Result>(result));
  return std::get<PuzzleGenerator::Result>(result);
}

}  // namespace

TEST(IdiomList, KeepsFourIdeographWordsOnly) {
  // The input mixes in a comment, a CRLF line end, a blank line and a repeated word. Two entries
  // remain, and the first keeps its own reading: the later duplicate does not replace it and the
  // carriage return is gone.
  auto list = IdiomList::Parse("# comment\n一心一意\tyi1 xin1 yi1 yi4\r\n\n一心一意\tagain\n三心二意\tsan1 xin1 er4 yi4\n");
  ASSERT_TRUE(std::holds_alternative<IdiomList>(list));
  const auto& entries = std::get<IdiomList>(list).entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].pinyin, "yi1 xin1 yi1 yi4");

  // No tab, three or five characters, outside the BMP, beyond what the font draws, not Han.
  for (const char* bad : {"一心一意 yi1\n", "一心一\tyi1\n", "一心一意二\tx\n", "𠀀心一意\tx\n", "\u9FD0心一意\tx\n",
                          "abcd\tx\n"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(IdiomList::Parse(bad))) << bad;
  }
}

TEST(PuzzleGenerator, SameSeedSameTableAndTheCurveHolds) {
  const IdiomList list = CommittedIdioms();
  const auto first = Generate(list, 42, 160);
  // The same seed must give equal rows on a second run with a new generator, while a neighbouring
  // seed must not.
  EXPECT_EQ(first.rows, Generate(list, 42, 160).rows);
  EXPECT_NE(first.rows, Generate(list, 43, 160).rows);

  // 160 rows for each of ten tiers.
  ASSERT_EQ(first.rows.size(), 1600u);
  EXPECT_TRUE(PhraseValidator::ValidateTable(first.rows).empty());
  EXPECT_EQ(first.reusedIdioms, 0);
  EXPECT_EQ(first.repeatedCharacters, 0);

  // Along the table, difficulty, phrase count and loose characters never fall.
  std::map<int, int> perDifficulty;
  int lastPhrases = 0, lastLoose = 0;
  std::set<std::u32string> used;
  for (const auto& row : first.rows) {
    const auto phrases = std::get<std::vector<PlacedPhrase>>(PhraseContent::Parse(row.content));
    ASSERT_TRUE(row.difficulty.has_value());
    ++perDifficulty[*row.difficulty];
    EXPECT_GE(static_cast<int>(phrases.size()), lastPhrases) << row.id;
    EXPECT_GE(row.slatNum, lastLoose) << row.id;
    lastPhrases = static_cast<int>(phrases.size());
    lastLoose = row.slatNum;
    // The set lives across all rows, so an idiom used twice anywhere in the table makes the insert
    // fail.
    for (const auto& phrase : phrases) EXPECT_TRUE(used.insert(phrase.text).second) << row.id;
    // Parallel phrases keep a free line between them.
    for (std::size_t a = 0; a < phrases.size(); ++a) {
      for (std::size_t b = a + 1; b < phrases.size(); ++b) {
        if (phrases[a].direction != phrases[b].direction) continue;
        const auto line = [](const PlacedPhrase& p) {
          return p.direction == kAlongRow ? RowOfCell(p.startCell) : ColumnOfCell(p.startCell);
        };
        // Phrases in rows 1 and 3 pass with a distance of 2; rows 1 and 2 would touch and fail.
        EXPECT_GE(std::abs(line(phrases[a]) - line(phrases[b])), 2) << row.content;
      }
    }
  }
  EXPECT_EQ(first.rows.front().slatNum, 1);
  EXPECT_EQ(first.rows.back().slatNum, kTraySlots);
  EXPECT_EQ(perDifficulty.size(), PuzzleGenerator::Curve().size());
  for (const auto& [difficulty, count] : perDifficulty) EXPECT_EQ(count, 160) << difficulty;
}

TEST(PuzzleGenerator, SmallListFallsBackToReuseButStaysValid) {
  // A handful of idioms sharing 心 and 意: enough crossings, far too few for unique rows.
  auto list = std::get<IdiomList>(IdiomList::Parse(
      "一心一意\tx\n三心二意\tx\n心旷神怡\tx\n意气风发\tx\n全心全意\tx\n心心相印\tx\n称心如意\tx\n"
      "心满意足\tx\n意味深长\tx\n好心好意\tx\n"));
  // Three rows for each of ten tiers make 30 rows, more than the ten idioms here could fill
  // without repeats.
  auto result = PuzzleGenerator(list).Generate({7, 3});
  // The streamed std::get runs only when the assertion fails, that is, when the variant does hold
  // the error text.
  ASSERT_TRUE(std::holds_alternative<PuzzleGenerator::Result>(result))
      << std::get<std::string>(result);
  const auto& generated = std::get<PuzzleGenerator::Result>(result);
  EXPECT_GT(generated.reusedIdioms, 0);
  EXPECT_TRUE(PhraseValidator::ValidateTable(generated.rows).empty());
}

TEST(PuzzleGenerator, ListWithoutCrossingsIsAnError) {
  // The two idioms have no character in common, so no cell could belong to both.
  auto list = std::get<IdiomList>(IdiomList::Parse("一心一意\tx\n三人成虎\tx\n"));
  auto result = PuzzleGenerator(list).Generate({1, 1});
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  EXPECT_NE(std::get<std::string>(result).find("crossing phrases"), std::string::npos);
}

TEST(ContentTool, PuzzlesCommandWritesATableTheValidatorAccepts) {
  const std::string out = std::string(TESMARU_BINARY_DIR) + "/tests-tools-tmp/phrase.json";
  std::ostringstream stdout_, stderr_;
  tools::ContentTool tool(stdout_, stderr_);
  ASSERT_EQ(tool.Run({"puzzles", "--idioms", kIdiomsPath, "--out", out, "--seed", "5", "--rows-per-tier", "20"}), 0)
      << stderr_.str();
  EXPECT_EQ(tool.Run({"validate-phrases", out}), 0) << stderr_.str();

  // From cell 4 of a five-cell row only two of the four characters fit, so the command has to
  // report the row and return 1.
  ASSERT_TRUE(tools::WriteFile(out, R"({"dataList":[{"id":1,"content":"1,4,一心一意","slatNum":1}]})"));
  EXPECT_EQ(tool.Run({"validate-phrases", out}), 1);
  // stderr_ gathers the output of every Run on this tool, so the search covers the earlier
  // commands too.
  EXPECT_NE(stderr_.str().find("row 1: phrase 1 (一心一意) from cell 4 leaves the board"), std::string::npos)
      << stderr_.str();
  // Wrong usage returns 2, apart from the 1 for bad content: first --out is left out, then an
  // option is misspelt.
  EXPECT_EQ(tool.Run({"puzzles", "--idioms", kIdiomsPath}), 2);
  EXPECT_EQ(tool.Run({"puzzles", "--idioms", kIdiomsPath, "--out", out, "--sed", "5"}), 2);
}
