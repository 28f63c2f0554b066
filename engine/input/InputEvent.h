#pragma once
// One raw input event as a front end (or a script) reports it, before any dispatch.
// Positions are screen pixels of the output, y up from the bottom-left corner.
#include <string>

#include "engine/core/Vec2.h"

namespace engine {

struct InputEvent {
  enum class Type { PointerDown, PointerMove, PointerUp, Scroll, Text, Key };
  enum class KeyCode { None, Backspace, Delete, Return, Escape, Left, Right, Home, End };

  Type type = Type::PointerMove;
  Vec2 position;
  Vec2 scroll;           // wheel turns, y positive away from the user
  std::string text;      // UTF-8, for Text
  KeyCode key = KeyCode::None;

  static InputEvent Down(Vec2 p) { return {Type::PointerDown, p, {}, {}, KeyCode::None}; }
  static InputEvent Move(Vec2 p) { return {Type::PointerMove, p, {}, {}, KeyCode::None}; }
  static InputEvent Up(Vec2 p) { return {Type::PointerUp, p, {}, {}, KeyCode::None}; }
  static InputEvent Wheel(Vec2 p, Vec2 s) { return {Type::Scroll, p, s, {}, KeyCode::None}; }
  static InputEvent TextInput(std::string t) { return {Type::Text, {}, {}, std::move(t), KeyCode::None}; }
  static InputEvent KeyPress(KeyCode k) { return {Type::Key, {}, {}, {}, k}; }
};

}  // namespace engine
