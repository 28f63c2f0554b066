#pragma once
// A sprite atlas: one texture and the named rectangles cut from it, each with its pivot
// and 9-slice borders.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"
#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

namespace engine {

class SpriteAtlasAsset : public Asset {
 public:
  struct Frame {
    std::string name;
    Rect rect;              // pixels, origin at the image's top-left corner
    Vec2 pivot{0.5f, 0.5f};  // fraction of the frame's size
    float borderLeft = 0, borderTop = 0, borderRight = 0, borderBottom = 0;
  };

  SpriteAtlasAsset(std::string name, std::shared_ptr<Texture> texture,
                   std::map<std::string, Frame, std::less<>> frames)
      : Asset(std::move(name), AssetType::Atlas),
        m_texture(std::move(texture)),
        m_frames(std::move(frames)) {}

  // Reads the sprite list and the image's header (the image is decoded when first drawn);
  // none (with `error`) when either is bad or a rectangle leaves the image.
  static std::shared_ptr<SpriteAtlasAsset> Parse(std::string name, std::string_view json,
                                                 std::span<const std::uint8_t> png,
                                                 std::string* error = nullptr);

  // None once unloaded.
  const std::shared_ptr<Texture>& texture() const { return m_texture; }
  const Frame* FindFrame(std::string_view sprite) const;
  // The frame as a sprite of the atlas texture (made once per name); none when the atlas
  // has no such frame or is unloaded.
  std::shared_ptr<Sprite> GetSprite(std::string_view sprite);
  const std::map<std::string, Frame, std::less<>>& frames() const { return m_frames; }

 protected:
  void ReleaseData() override {
    m_texture.reset();
    m_sprites.clear();
  }

 private:
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> m_sprites;
  std::shared_ptr<Texture> m_texture;
  std::map<std::string, Frame, std::less<>> m_frames;
};

}  // namespace engine
