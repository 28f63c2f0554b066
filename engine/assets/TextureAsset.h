#pragma once
// A texture loaded from a bundle's PNG.
#include <memory>

#include "engine/assets/Asset.h"
#include "engine/render/Texture.h"

namespace engine {

class TextureAsset : public Asset {
 public:
  TextureAsset(std::string name, std::shared_ptr<Texture> texture)
      : Asset(std::move(name), AssetType::Texture), m_texture(std::move(texture)) {}

  // None once unloaded.
  const std::shared_ptr<Texture>& texture() const { return m_texture; }

 protected:
  void ReleaseData() override { m_texture.reset(); }

 private:
  std::shared_ptr<Texture> m_texture;
};

}  // namespace engine
