#pragma once
// A sprite: a rectangle of a texture (usually one entry of an atlas) with optional 9-slice
// borders. Images draw it simple (stretched) or sliced (corners kept, edges and centre
// stretched).
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

class Sprite {
 public:
  Sprite() = default;
  // `x`, `y`, `width`, `height` in texture pixels, (x, y) the rect's top-left pixel.
  Sprite(std::shared_ptr<Texture> texture, int x, int y, int width, int height, std::string name = {})
      : texture(std::move(texture)), x(x), y(y), width(width), height(height), name(std::move(name)) {}
  // The whole texture.
  explicit Sprite(std::shared_ptr<Texture> texture, std::string name = {});

  std::shared_ptr<Texture> texture;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // 9-slice borders in pixels, measured inwards from each edge of the rect.
  int borderLeft = 0;
  int borderBottom = 0;
  int borderRight = 0;
  int borderTop = 0;
  std::string name;

  bool hasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
  // Normalised texture coordinates of the rect's edges (v grows downwards).
  float u0() const;
  float v0() const;
  float u1() const;
  float v1() const;
};

}  // namespace engine
