#pragma once
// Static helpers shared by the game's views and managers.
#include <any>
#include <optional>
#include <string>
#include <string_view>

#include "client/config/ConfigDataBase.h"

namespace tesmaru {

class Utility {
 public:
  // MD5 of the UTF-8 bytes of `txt` as 32 lower-case hex digits.
  static std::string GenerateMD5(std::string_view txt);

  // The value of the column `name` of a config row; empty for a column it lacks.
  static std::any GetFieldValue(const ConfigDataBase& src, std::string_view name) { return src.GetField(name); }
  // The same as T; none when the column is missing or holds another type.
  template <typename T>
  static std::optional<T> GetFieldValue(const ConfigDataBase& src, std::string_view name) {
    std::any value = src.GetField(name);
    if (const T* typed = std::any_cast<T>(&value)) return *typed;
    return std::nullopt;
  }
};

}  // namespace tesmaru
