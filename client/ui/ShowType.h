#pragma once
// How a counting number is written: with two decimals or as a whole number.
#include <string_view>
#include <utility>

#include "engine/assets/EnumNames.h"

namespace tesmaru::ui {

enum class ShowType : int { Float = 0, Integer = 1 };

}  // namespace tesmaru::ui

template <>
struct engine::EnumNames<tesmaru::ui::ShowType> {
  static constexpr std::pair<tesmaru::ui::ShowType, std::string_view> values[] = {
      {tesmaru::ui::ShowType::Float, "Float"},
      {tesmaru::ui::ShowType::Integer, "Integer"},
  };
};
