#pragma once
// Packs sprite images into one atlas image and writes the rectangles as the atlas JSON the
// engine reads ({"sprites":[{"name","rect","pivot","border"}]}, pixels from the top left).
// Deterministic: sprites are placed tallest first, ties by name, on shelves.
#include <array>
#include <string>
#include <variant>
#include <vector>

#include "engine/render/PngCodec.h"

namespace tools::atlas {

class AtlasPacker {
 public:
  struct Sprite {
    std::string name;
    engine::PngCodec::Image image;
    std::array<double, 2> pivot{0.5, 0.5};
    std::array<int, 4> border{0, 0, 0, 0};  // left, top, right, bottom
  };
  struct Atlas {
    engine::PngCodec::Image image;
    std::string json;
  };

  static constexpr int kPadding = 2;       // transparent pixels around every sprite
  static constexpr int kMaxSize = 4096;

  // Fails when a name repeats, an image is empty or the sprites cannot fit kMaxSize.
  static std::variant<Atlas, std::string> Pack(std::vector<Sprite> sprites);
};

}  // namespace tools::atlas
