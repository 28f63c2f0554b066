#pragma once
// An 8-bit-per-channel RGBA colour: the colour of a mesh vertex and of a texture pixel.
#include <cstdint>

namespace engine {

struct Color32 {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;

  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}

  // Per-channel interpolation; t is clamped to [0, 1].
  static Color32 Lerp(Color32 from, Color32 to, float t);

  friend constexpr bool operator==(Color32, Color32) = default;
};

}  // namespace engine
