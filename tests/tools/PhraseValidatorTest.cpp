/*
 * Checks the rules a phrase table must meet, on single rows, on small made-up tables and on the
 * table kept in the content folder. Rows are written by hand or parsed from JSON and handed to
 * ValidateRow or ValidateTable; the issues that come back are turned into text, which the tests
 * search for a known fragment. The last test leaves the validator aside and checks that the
 * table's JSON form survives writing and reading.
 */
#include <gtest/gtest.h>

#include <variant>

#include "tools/common/FileIo.h"
#include "tools/puzzles/PhraseContent.h"
#include "tools/puzzles/PhraseTable.h"
#include "tools/puzzles/PhraseValidator.h"

using tools::puzzles::PhraseRow;
using tools::puzzles::PhraseValidator;

namespace {

std::vector<PhraseRow> CommittedTable() {
  const auto text = tools::ReadFile(std::string(TESMARU_SOURCE_DIR) + "/content/Chinese/Config/phrase.json");
  EXPECT_TRUE(text.has_value());
  auto rows = tools::puzzles::PhraseTable::Parse(text.value_or(""));
  EXPECT_TRUE(std::holds_alternative<std::vector<PhraseRow>>(rows));
  // The checks above record a failure and go on, so a table that did not parse makes std::get
  // throw here and ends the calling test.
  return std::get<std::vector<PhraseRow>>(rows);
}

// Gives one line per issue and an empty string for none; the tests use it both as failure output
// and as the text they search.
std::string Messages(const std::vector<PhraseValidator::Issue>& issues) {
  std::string all;
  for (const auto& issue : issues) all += PhraseValidator::Describe(issue) + "\n";
  return all;
}

}  // namespace

TEST(PhraseValidator, CommittedTableIsValidAndLargeEnough) {
  const auto rows = CommittedTable();
  EXPECT_GE(rows.size(), 1500u);
  const auto issues = PhraseValidator::ValidateTable(rows);
  EXPECT_TRUE(issues.empty()) << Messages(issues);
}

TEST(PhraseValidator, CrossingRowKeepsOneCharacterPerCell) {
  // Row 2 from cell 6 (cells 6..9) crossed by column 2 from cell 2 (cells 2, 7, 12, 17).
  const PhraseRow row{1, "1,6,一心一意|2,2,专心致志", 3, std::nullopt};
  EXPECT_TRUE(PhraseValidator::ValidateRow(row).empty()) << Messages(PhraseValidator::ValidateRow(row));
  auto phrases = std::get<std::vector<tools::puzzles::PlacedPhrase>>(tools::puzzles::PhraseContent::Parse(row.content));
  // Two phrases of four characters share cell 7, where both have 心, so the board holds 4 + 4 - 1 =
  // 7 characters.
  EXPECT_EQ(PhraseValidator::BoardCharacters(phrases), 7);
}

TEST(PhraseValidator, RejectsRowsTheBoardCannotHold) {
  struct Case {
    const char* content;
    int slatNum;
    const char* expected;
  };
  // The board is five cells wide and four high. From cell 4 a row phrase would need cells 4 to 7
  // and so run past cell 5; from cell 6 a column phrase would need 6, 11, 16 and 21. The
  // four-phrase case covers 16 - 4 = 12 cells, so its 9 loose characters break the tray limit, not
  // the character count.
  const Case cases[] = {
      {"1,6,一心一意|2,2,专注致志", 2, "with a different character"},
      {"1,4,一心一意", 1, "leaves the board"},
      {"2,6,一心一意", 1, "leaves the board"},
      {"1,21,一心一意", 1, "is not 1..20"},
      {"1,0,一心一意", 1, "is not 1..20"},
      {"3,1,一心一意", 1, "is neither 1 nor 2"},
      {"1,1,一心一意", 0, "takes no character off"},
      {"1,1,一心一意", 5, "exceeds the 4 characters"},
      {"1,1,一心一意|2,2,心旷神怡|2,4,意气风发|1,16,神采奕奕", 9, "exceeds the 8 tray slots"},
      {"1,1,一心一意|1,11,一心一意", 2, "repeats phrase 1"},
      {"1,1,一心一意|1,2,心心相印", 2, "in the same direction"},
      {"1,1,一心一意|1,11,三心二意", 2, "does not cross"},
      {"1,1,abcd", 1, "not a CJK ideograph"},
      {"1,1", 1, "has 2 fields"},
      {"x,1,一心一意", 1, "direction is not a number"},
      {"", 1, "content is empty"},
  };
  for (const Case& c : cases) {
    const auto issues = PhraseValidator::ValidateRow({7, c.content, c.slatNum, std::nullopt});
    // Searching for a fragment lets a row raise further issues besides the expected one.
    EXPECT_NE(Messages(issues).find(c.expected), std::string::npos)
        << "content \"" << c.content << "\" slatNum " << c.slatNum << " gave:\n" << Messages(issues);
  }
}

TEST(PhraseValidator, TableNeedsIdsInOrderAndARisingCurve) {
  const std::vector<PhraseRow> rows{
      {1, "1,1,一心一意", 1, 2},
      {3, "1,6,三心二意", 1, 1},
  };
  const std::string messages = Messages(PhraseValidator::ValidateTable(rows));
  EXPECT_NE(messages.find("id 3 where 2 belongs"), std::string::npos) << messages;
  EXPECT_NE(messages.find("difficulty 1 falls below 2"), std::string::npos) << messages;
}

TEST(PhraseTable, WritesWhatItReadsAndReportsBadMembers) {
  const std::vector<PhraseRow> rows{{1, "1,1,一心一意", 1, 1}, {2, "2,3,三心二意", 2, std::nullopt}};
  auto back = tools::puzzles::PhraseTable::Parse(tools::puzzles::PhraseTable::Write(rows));
  ASSERT_TRUE(std::holds_alternative<std::vector<PhraseRow>>(back));
  EXPECT_EQ(std::get<std::vector<PhraseRow>>(back), rows);

  auto missing = tools::puzzles::PhraseTable::Parse(R"({"dataList":[{"id":4,"content":"1,1,一心一意"}]})");
  ASSERT_TRUE(std::holds_alternative<std::vector<PhraseRow>>(missing));
  // An absent slatNum reads as 0 instead of failing the parse; ValidateRow is what turns a 0 down.
  EXPECT_EQ(std::get<std::vector<PhraseRow>>(missing)[0].slatNum, 0);

  // A wrong top-level type, a wrongly typed member and truncated JSON each have to give an error
  // text, not a table.
  for (const char* bad : {"[1,2]", R"({"dataList":[{"id":"1"}]})", R"({"dataList":[{"content":5}]})", "{"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(tools::puzzles::PhraseTable::Parse(bad))) << bad;
  }
}
