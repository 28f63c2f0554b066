/*
 * Reads the shipped JSON tables from the source tree and checks the rows that are looked up by
 * fixed id, name or code. Table turns a file's row list into an object keyed by id, and both tests
 * query that object, so an edit to the content that breaks these expectations fails here.
 */
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "tools/common/FileIo.h"

namespace {

// A missing file is parsed as "{}", which yields an empty result after the failed expectation.
// Keys are ids as decimal text, and a later row with the same id replaces an earlier one.
nlohmann::json Table(const std::string& name) {
  const auto text = tools::ReadFile(std::string(TESMARU_SOURCE_DIR) + "/content/Chinese/Config/" + name + ".json");
  EXPECT_TRUE(text.has_value()) << name;
  auto doc = nlohmann::json::parse(text.value_or("{}"), nullptr, false);
  EXPECT_TRUE(doc.is_object() && doc.contains("dataList")) << name;
  nlohmann::json byId = nlohmann::json::object();
  for (const auto& row : doc["dataList"]) byId[std::to_string(row.at("id").get<int>())] = row;
  return byId;
}

}  // namespace

TEST(ConfigTables, TipTextsCarryThePlaceholdersTheGameFills) {
  const auto tips = Table("tipLang");
  struct Want {
    int id;
    std::vector<const char*> placeholders;
  };
  const Want wants[] = {{1, {}}, {2, {"{0}"}}, {3, {}}, {4, {}}, {5, {"{0}"}},
                        {6, {"{0}", "{1}"}}, {7, {"{0}"}}, {8, {"{0}", "{1}"}}, {10, {}}};
  for (const Want& want : wants) {
    const std::string id = std::to_string(want.id);
    ASSERT_TRUE(tips.contains(id)) << "tip " << id;
    const std::string value = tips[id].at("value").get<std::string>();
    EXPECT_FALSE(value.empty()) << "tip " << id;
    for (const char* placeholder : want.placeholders) {
      EXPECT_NE(value.find(placeholder), std::string::npos) << "tip " << id << " lacks " << placeholder;
    }
    // An empty list is a demand too: such a text may not contain any opening brace.
    if (want.placeholders.empty()) {
      EXPECT_EQ(value.find('{'), std::string::npos) << "tip " << id;
    }
  }
  EXPECT_EQ(tips["5"]["value"], "第{0}关");
}

TEST(ConfigTables, GameArgumentsAreNamedAndTheRatioIsANumber) {
  const auto args = Table("gameArg");
  const char* names[] = {"cashMaxNum", "cashNum", "cashDailyNum", "exchangeRatio", "firstCoin", "eachCoin"};
  for (int id = 1; id <= 6; ++id) {
    // Ids start at 1 and the array at 0, so id 4 must be "exchangeRatio", the row whose argument
    // is parsed below.
    EXPECT_EQ(args[std::to_string(id)].at("name"), names[id - 1]);
  }
  EXPECT_GT(std::stod(args["4"].at("arg").get<std::string>()), 0.0);

  const auto codes = Table("errorCode");
  std::set<std::string> seen;
  for (const auto& [id, row] : codes.items()) seen.insert(row.at("code").get<std::string>());
  for (const char* code : {"0", "-6", "2"}) EXPECT_TRUE(seen.count(code)) << code;
}
