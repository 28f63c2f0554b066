/*
 * Maps the JSON document to phrase rows and back. Reading stops at the first wrong entry; writing
 * builds the outer lines by hand and leaves the escaping within a row to the JSON library.
 */
#include "tools/puzzles/PhraseTable.h"

#include <nlohmann/json.hpp>

namespace tools::puzzles {

std::variant<std::vector<PhraseRow>, std::string> PhraseTable::Parse(std::string_view json) {
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded()) return std::string("not valid JSON");
  if (!doc.is_object() || !doc.contains("dataList") || !doc["dataList"].is_array()) {
    return std::string("no \"dataList\" array");
  }
  std::vector<PhraseRow> rows;
  std::size_t index = 0;
  for (const auto& item : doc["dataList"]) {
    ++index;
    const std::string where = "dataList entry " + std::to_string(index);
    if (!item.is_object()) return where + " is not an object";
    PhraseRow row;
    // An absent key counts as success and leaves out untouched; 3.0 and "3" both fail, as neither
    // is a JSON integer.
    auto readInt = [&](const char* key, int& out) -> bool {
      if (!item.contains(key)) return true;
      if (!item[key].is_number_integer()) return false;
      out = item[key].get<int>();
      return true;
    };
    if (!readInt("id", row.id)) return where + ": \"id\" is not an integer";
    if (!readInt("slatNum", row.slatNum)) return where + ": \"slatNum\" is not an integer";
    if (item.contains("content")) {
      if (!item["content"].is_string()) return where + ": \"content\" is not a string";
      row.content = item["content"].get<std::string>();
    }
    // Asked first because readInt also succeeds on an absent key, which would store a difficulty
    // of 0 instead of none.
    if (item.contains("difficulty")) {
      int difficulty = 0;
      if (!readInt("difficulty", difficulty)) return where + ": \"difficulty\" is not an integer";
      row.difficulty = difficulty;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string PhraseTable::Write(const std::vector<PhraseRow>& rows) {
  std::string out = "{\"dataList\":[\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The ordered variant keeps members in the order assigned, where plain json would sort them by
    // name.
    nlohmann::ordered_json item;
    item["id"] = rows[i].id;
    item["content"] = rows[i].content;
    item["slatNum"] = rows[i].slatNum;
    if (rows[i].difficulty) item["difficulty"] = *rows[i].difficulty;
    out += item.dump(-1, ' ', false);
    out += i + 1 < rows.size() ? ",\n" : "\n";
  }
  out += "]}\n";
  return out;
}

}  // namespace tools::puzzles
