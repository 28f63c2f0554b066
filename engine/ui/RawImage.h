#pragma once
// Draws a whole texture (or the part of it named by uvRect) over the rect, tinted by the
// graphic's colour: QR codes, avatars, render results.
#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  // Normalised texture rect, y up from the bottom edge of the texture.
  Rect uvRect{0, 0, 1, 1};

  const Texture* mainTexture() const override { return texture.get(); }

 protected:
  void OnPopulateMesh(VertexHelper& vh, const Rect& r) override;
  bool InputsChanged() override;

 private:
  const Texture* m_lastTexture = nullptr;
  Rect m_lastUv{0, 0, 1, 1};
};

}  // namespace engine
