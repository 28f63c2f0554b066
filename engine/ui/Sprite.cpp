/*
 * Sizes a sprite to its whole texture and converts its pixel rectangle to texture fractions, with
 * 0..1 standing in when there is no texture.
 */
#include "engine/ui/Sprite.h"

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture> tex, std::string spriteName)
    : texture(std::move(tex)), name(std::move(spriteName)) {
  if (texture) {
    width = texture->width();
    height = texture->height();
  }
}

float Sprite::u0() const { return texture ? static_cast<float>(x) / static_cast<float>(texture->width()) : 0.0f; }
float Sprite::v0() const { return texture ? static_cast<float>(y) / static_cast<float>(texture->height()) : 0.0f; }
// With x 32 and width 64 in a texture 128 wide, this is 96 / 128 = 0.75.
float Sprite::u1() const {
  return texture ? static_cast<float>(x + width) / static_cast<float>(texture->width()) : 1.0f;
}
float Sprite::v1() const {
  return texture ? static_cast<float>(y + height) / static_cast<float>(texture->height()) : 1.0f;
}

}  // namespace engine
