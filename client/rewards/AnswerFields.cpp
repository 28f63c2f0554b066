#include "client/rewards/AnswerFields.h"

#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

namespace tesmaru {

std::optional<std::int64_t> AnswerFields::Int64(const nlohmann::json& answer, const char* member) {
  if (!answer.is_object()) return std::nullopt;
  const auto found = answer.find(member);
  if (found == answer.end()) return std::nullopt;
  const nlohmann::json& value = *found;
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (d != static_cast<double>(static_cast<std::int64_t>(d))) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    std::int64_t parsed = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return parsed;
  }
  return std::nullopt;
}

std::optional<int> AnswerFields::Int(const nlohmann::json& answer, const char* member) {
  const std::optional<std::int64_t> wide = Int64(answer, member);
  if (!wide || *wide < std::numeric_limits<int>::min() || *wide > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(*wide);
}

bool AnswerFields::ReadInt(const nlohmann::json& answer, const char* member, int& field) {
  const std::optional<int> value = Int(answer, member);
  if (value) field = *value;
  return value.has_value();
}

std::string AnswerFields::Text(const nlohmann::json& answer, const char* member) {
  if (!answer.is_object()) return {};
  const auto found = answer.find(member);
  if (found == answer.end() || found->is_null()) return {};
  return found->is_string() ? found->get<std::string>() : found->dump();
}

nlohmann::json AnswerFields::Embedded(const nlohmann::json& answer, const char* member) {
  if (!answer.is_object()) return nullptr;
  const auto found = answer.find(member);
  if (found == answer.end()) return nullptr;
  if (!found->is_string()) return *found;
  nlohmann::json parsed = nlohmann::json::parse(found->get<std::string>(), nullptr, false);
  return parsed.is_discarded() ? nlohmann::json(nullptr) : parsed;
}

}  // namespace tesmaru
