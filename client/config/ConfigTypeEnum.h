#pragma once
// The four config tables.
#include <string_view>

namespace tesmaru {

enum class ConfigTypeEnum : int { Errorcode = 0, Gamearg = 1, Phrase = 2, Tiplang = 3 };

// The kind's name as the logs show it ("Phrase").
constexpr std::string_view ConfigTypeName(ConfigTypeEnum type) {
  switch (type) {
    case ConfigTypeEnum::Errorcode: return "Errorcode";
    case ConfigTypeEnum::Gamearg: return "Gamearg";
    case ConfigTypeEnum::Phrase: return "Phrase";
    case ConfigTypeEnum::Tiplang: return "Tiplang";
  }
  return "Unknown";
}

}  // namespace tesmaru
