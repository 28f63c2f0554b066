#pragma once
// A floating-point RGBA colour (channels 0 to 1): the tint of a widget.
#include "engine/render/Color32.h"

namespace engine {

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  static Color FromColor32(Color32 c);
  // Channels are clamped to [0, 1] and rounded.
  Color32 ToColor32() const;
  // Parses "#RRGGBB" or "#RRGGBBAA" (the '#' is optional); false on anything else.
  static bool ParseHex(const char* text, Color& out);

  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
