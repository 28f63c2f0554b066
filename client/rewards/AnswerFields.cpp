/*
 * Reads single members of a parsed server answer, tolerating several JSON types for the same
 * value. Int64 and Int both convert through WholeNumber, and ReadInt builds on Int. For these a
 * missing or null member is silently no value, while an unusable one is also logged. Text and
 * Embedded return an empty string or JSON null when there is nothing to read.
 */
#include "client/rewards/AnswerFields.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>
#include "engine/core/Log.h"
#include "engine/json/BoundedJson.h"

namespace tesmaru {

namespace {

// Logs a member that is present but cannot be used as the integer asked for.
void LogRefused(const char* member, const nlohmann::json& value, const char* why) {
  std::string shown = value.dump();
  if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
  engine::Log::Error(std::string("answer member \"") + member + "\" " + why + ": " + shown + "; ignored");
}

std::optional<std::int64_t> WholeNumber(const nlohmann::json& value) {
  // Must come before the is_number_integer test, which is true for unsigned values too; a number
  // above the int64 maximum would otherwise be converted instead of refused.
  if (value.is_number_unsigned()) {
    const std::uint64_t u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    // Range first: converting a double that does not fit is undefined.
    const double d = value.get<double>();
    // The negated range test also refuses NaN, which fails both comparisons. The upper bound is
    // exclusive because 2^63 itself does not fit; 12.0 gives 12 and 12.5 gives nothing.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || d != std::trunc(d)) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    std::int64_t parsed = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    // The whole text must be the number: "-12" is read, while "12a", " 12" and "+12" are refused.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return parsed;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> AnswerFields::Int64(const nlohmann::json& answer, const char* member) {
  if (!answer.is_object()) return std::nullopt;
  const auto found = answer.find(member);
  if (found == answer.end() || found->is_null()) return std::nullopt;
  const std::optional<std::int64_t> value = WholeNumber(*found);
  if (!value) LogRefused(member, *found, "is not a whole number in range");
  return value;
}

std::optional<int> AnswerFields::Int(const nlohmann::json& answer, const char* member) {
  if (!answer.is_object()) return std::nullopt;
  const auto found = answer.find(member);
  if (found == answer.end() || found->is_null()) return std::nullopt;
  // Calls WholeNumber rather than Int64, so a refused member is logged once.
  const std::optional<std::int64_t> wide = WholeNumber(*found);
  if (!wide || *wide < std::numeric_limits<int>::min() || *wide > std::numeric_limits<int>::max()) {
    LogRefused(member, *found, "is not a 32-bit integer");
    return std::nullopt;
  }
  return static_cast<int>(*wide);
}

bool AnswerFields::ReadInt(const nlohmann::json& answer, const char* member, int& field) {
  const std::optional<int> value = Int(answer, member);
  // Without a usable value the field keeps what it held, so a caller's default survives.
  if (value) field = *value;
  return value.has_value();
}

std::string AnswerFields::Text(const nlohmann::json& answer, const char* member) {
  if (!answer.is_object()) return {};
  const auto found = answer.find(member);
  if (found == answer.end() || found->is_null()) return {};
  // A member that is not a string comes back as its JSON text, so the number 5 gives "5".
  return found->is_string() ? found->get<std::string>() : found->dump();
}

nlohmann::json AnswerFields::Embedded(const nlohmann::json& answer, const char* member) {
  if (!answer.is_object()) return nullptr;
  const auto found = answer.find(member);
  if (found == answer.end()) return nullptr;
  // The member may be JSON itself or a string containing JSON; a string that does not parse ends
  // as null, like a missing member.
  if (!found->is_string()) return *found;
  nlohmann::json parsed = engine::ParseBoundedJsonLogged(found->get_ref<const std::string&>(), member);
  return parsed.is_discarded() ? nlohmann::json(nullptr) : parsed;
}

}  // namespace tesmaru
