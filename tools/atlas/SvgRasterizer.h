#pragma once
// Turns an SVG file into RGBA pixels with rsvg-convert (librsvg2-bin), started through
// posix_spawnp with an argument vector, never a shell.
#include <string>
#include <variant>

#include "engine/render/PngCodec.h"

namespace tools::atlas {

class SvgRasterizer {
 public:
  // `width`/`height` of 0 keep the SVG's own size (one given: the other follows the aspect).
  // `scratchDir` holds the intermediate PNG.
  static std::variant<engine::PngCodec::Image, std::string> Rasterize(const std::string& svgPath, int width,
                                                                       int height, const std::string& scratchDir);
};

}  // namespace tools::atlas
