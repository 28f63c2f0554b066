#pragma once
// A config table class: turns the table's JSON text into a map id -> row.
#include <memory>
#include <string_view>
#include <unordered_map>

#include "client/config/ConfigDataBase.h"

namespace tesmaru {

using ConfigRowMap = std::unordered_map<int, std::shared_ptr<const ConfigDataBase>>;

class ConfigBase {
 public:
  virtual ~ConfigBase() = default;
  // Throws (nlohmann::json::exception) when the text is not a table.
  virtual void InitConfigDic(std::string_view str, ConfigRowMap& dic) = 0;
};

}  // namespace tesmaru
