#pragma once
// A font loaded from a bundle's TrueType file.
#include <memory>

#include "engine/assets/Asset.h"
#include "engine/render/Font.h"

namespace engine {

class FontAsset : public Asset {
 public:
  FontAsset(std::string name, std::shared_ptr<Font> font)
      : Asset(std::move(name), AssetType::Font), m_font(std::move(font)) {}

  // None once unloaded.
  const std::shared_ptr<Font>& font() const { return m_font; }

 protected:
  void ReleaseData() override { m_font.reset(); }

 private:
  std::shared_ptr<Font> m_font;
};

}  // namespace engine
