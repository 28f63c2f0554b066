#pragma once
// Base of every config-table row: an int id plus the row's named fields, readable by
// column name (GetField) and filled from one JSON row object (ReadJson).
#include <any>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tesmaru {

class ConfigDataBase {
 public:
  virtual ~ConfigDataBase() = default;

  int id = 0;

  // Sets the members the object carries; absent (or null) members keep their values,
  // unknown members are ignored. Throws nlohmann::json::exception on a wrongly typed one.
  virtual void ReadJson(const nlohmann::json& row) = 0;
  // The value of the column `name` (int or std::string); empty for an unknown column.
  virtual std::any GetField(std::string_view name) const = 0;
};

}  // namespace tesmaru
