#pragma once
// A rasterised character of one font at one pixel size: where its ink sits in the font's
// atlas and how it is placed against the pen on the baseline.
#include <cstdint>

namespace engine {

struct Glyph {
  char32_t codepoint = 0;
  int advance = 0;   // pen movement after this character, in pixels
  int offsetX = 0;   // ink's left edge, right of the pen
  int offsetY = 0;   // ink's top edge, below the baseline (negative: above)
  int width = 0;     // ink size; 0 × 0 for characters without ink (spaces)
  int height = 0;
  int atlasX = 0;    // ink's top-left pixel in the atlas
  int atlasY = 0;
};

}  // namespace engine
