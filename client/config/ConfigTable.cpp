/*
 * Fills a row map from a table's JSON text in two passes. The first reads each element of the
 * "dataList" array into a row, and the second moves the rows into dic under their ids. A malformed
 * element throws in the first pass, before dic is cleared.
 */
#include "client/config/ConfigTable.h"

#include <nlohmann/json.hpp>

#include "client/config/ErrorcodeData.h"
#include "client/config/GameargData.h"
#include "client/config/PhraseData.h"
#include "client/config/TiplangData.h"
#include "engine/core/Log.h"
#include "engine/json/BoundedJson.h"

namespace tesmaru {

template <typename Row>
void ConfigTable<Row>::InitConfigDic(std::string_view str, ConfigRowMap& dic) {
  // Measured on the raw text, so too deep a document is refused before the parser builds it.
  if (engine::JsonNestingDepth(str) > engine::kMaxJsonDepth) {
    throw std::runtime_error("nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels");
  }
  const nlohmann::json doc = nlohmann::json::parse(str);
  dataList.clear();
  const auto& rows = doc.at("dataList");
  if (!rows.is_array()) throw nlohmann::json::type_error::create(302, "dataList must be an array", &rows);
  dataList.reserve(rows.size());
  for (const auto& json : rows) {
    Row row;
    row.ReadJson(json);
    dataList.push_back(std::move(row));
  }
  dic.clear();
  dic.reserve(dataList.size());
  for (auto& row : dataList) {
    if (row.id == -1) continue;
    // The first row wins: of two rows with id 5, the second is logged and dropped.
    if (dic.contains(row.id)) {
      engine::Log::Warning("chart " + std::string(m_chartName) + " contains repeat id:" + std::to_string(row.id));
      continue;
    }
    dic.emplace(row.id, std::make_shared<const Row>(std::move(row)));
  }
}

// The template body is visible only here, so a new row type needs its own line to link.
template class ConfigTable<ErrorcodeData>;
template class ConfigTable<GameargData>;
template class ConfigTable<PhraseData>;
template class ConfigTable<TiplangData>;

}  // namespace tesmaru
