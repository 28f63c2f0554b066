#pragma once
// A rectangle of output pixels (top-left origin, y down): renderer clip rects.
namespace engine {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

}  // namespace engine
