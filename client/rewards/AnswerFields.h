#pragma once
// Reads members of a server answer the way the reward and cash views need them: ints that
// may come as numbers or as texts holding one, texts in their plain form, and objects or
// arrays that may come as JSON or as a text holding the JSON.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tesmaru {

class AnswerFields {
 public:
  // The member as a 64-bit int; none when it is absent or null, and none with an error
  // logged when it holds no whole number that fits (1.5, 1e300, "abc", true, an object).
  static std::optional<std::int64_t> Int64(const nlohmann::json& answer, const char* member);
  // The same for int: a value outside the 32-bit range is refused and logged likewise.
  static std::optional<int> Int(const nlohmann::json& answer, const char* member);
  // Stores the member in `field` when present; returns whether it was.
  static bool ReadInt(const nlohmann::json& answer, const char* member, int& field);
  // A string as it is, any other value as its JSON text, empty when absent.
  static std::string Text(const nlohmann::json& answer, const char* member);
  // The member itself, or the JSON a text member holds; null when absent or unparsable.
  static nlohmann::json Embedded(const nlohmann::json& answer, const char* member);
};

}  // namespace tesmaru
