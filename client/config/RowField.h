#pragma once
// A column of a config row class: its serialised name and the member it maps to. Row
// classes list their columns once; reading JSON and looking a column up by name both walk
// that list.
#include <any>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace tesmaru {

template <typename Row>
struct RowField {
  std::string_view name;
  std::variant<int Row::*, std::string Row::*> member;

  static void ReadAll(Row& row, const nlohmann::json& json, std::span<const RowField> fields) {
    if (!json.is_object()) throw nlohmann::json::type_error::create(302, "a row must be a JSON object", &json);
    for (const auto& field : fields) {
      auto it = json.find(field.name);
      if (it == json.end() || it->is_null()) continue;
      std::visit([&](auto member) { it->get_to(row.*member); }, field.member);
    }
  }

  static std::any Find(const Row& row, std::string_view name, std::span<const RowField> fields) {
    for (const auto& field : fields) {
      if (field.name == name) return std::visit([&](auto member) { return std::any(row.*member); }, field.member);
    }
    return {};
  }
};

}  // namespace tesmaru
