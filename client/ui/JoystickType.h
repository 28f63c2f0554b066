#pragma once
// The two kinds of on-screen joystick: one that stays where the layout put it and one that
// jumps to wherever the finger first touches.
#include <string_view>
#include <utility>

#include "engine/assets/EnumNames.h"

namespace tesmaru::ui::joystick {

enum class JoystickType : int { Fixed = 0, Move = 1 };

}  // namespace tesmaru::ui::joystick

template <>
struct engine::EnumNames<tesmaru::ui::joystick::JoystickType> {
  static constexpr std::pair<tesmaru::ui::joystick::JoystickType, std::string_view> values[] = {
      {tesmaru::ui::joystick::JoystickType::Fixed, "Fixed"},
      {tesmaru::ui::joystick::JoystickType::Move, "Move"},
  };
};
