#pragma once
// Draws UI triangles into a frame of opaque 0xAARRGGBB pixels on the CPU: flat colour or a
// texture (nearest or bilinear), modulated by interpolated vertex colours and blended over
// what is there ("source over", straight alpha). A pixel belongs to a triangle when its
// centre lies inside; a centre exactly on an edge goes to one side only, so triangles that
// share an edge (the two halves of a quad, the pieces of a nine-slice) cover every pixel
// along it exactly once: a half-transparent mesh shows no seam and no doubled line.
#include <cstdint>
#include <span>

#include "engine/render/Color32.h"
#include "engine/render/PixelRect.h"
#include "engine/render/UIVertex.h"

namespace engine::raster {

// A frame to draw into: `pitch` pixels from one row to the next.
struct Target {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};

// Tightly packed RGBA rows, top row first.
struct Source {
  const uint8_t* rgba = nullptr;
  int width = 0;
  int height = 0;
  bool bilinear = true;
};

inline constexpr uint32_t Pack(Color32 c) {
  return 0xff000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
}
inline constexpr Color32 Unpack(uint32_t p) {
  return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255};
}

// The part of `a` inside `b` (width or height 0 when they do not meet).
PixelRect Intersect(const PixelRect& a, const PixelRect& b);

// Sets every pixel of `area` (cut to the target) to the opaque colour `c`.
void Fill(const Target& target, const PixelRect& area, Color32 c);

// Draws indexed triangles (three indices each; no indices: vertices taken three by three)
// with positions in target pixels, y down, and u, v normalised over `source` ((0, 0) its
// top-left corner). Null `source` draws flat colour. Nothing outside `clip` changes.
void DrawTriangles(const Target& target, const PixelRect& clip, const Source* source,
                   std::span<const UIVertex> vertices, std::span<const int> indices);

}  // namespace engine::raster
