/*
 * Converts colours between floats, bytes and hex text. ParseHex gathers bytes first and passes
 * them through FromColor32, so ToColor32 on a parsed colour gives back the same bytes.
 */
#include "engine/render/Color.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

Color32 Color32::Lerp(Color32 from, Color32 to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  auto mix = [t](uint8_t a, uint8_t b) {
    // The difference is taken in float because it can be negative: 200 to 100 at t 0.25 gives 175.
    return static_cast<uint8_t>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
  };
  return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

Color Color::FromColor32(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

Color32 Color::ToColor32() const { return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)}; }

bool Color::ParseHex(const char* text, Color& out) {
  if (!text) return false;
  if (*text == '#') ++text;
  size_t n = std::strlen(text);
  if (n != 6 && n != 8) return false;
  // Alpha starts at 255, so six digits give an opaque colour. A bad digit returns before out is
  // written, which leaves the caller's colour as it was.
  uint8_t bytes[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < n; i += 2) {
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  out = FromColor32({bytes[0], bytes[1], bytes[2], bytes[3]});
  return true;
}

}  // namespace engine
