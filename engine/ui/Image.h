#pragma once
// Draws a sprite tinted by the graphic's colour: stretched over the rect (simple), with
// its 9-slice borders kept (sliced), or cut to a fill amount (filled, horizontal or
// vertical, as progress bars use). Without a sprite it draws a flat rectangle of its colour.
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1 };

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Horizontal;
  // 0: fill from the left (or bottom); 1: from the right (or top).
  int fillOrigin = 0;
  float fillAmount = 1.0f;

  const Texture* mainTexture() const override { return sprite ? sprite->texture.get() : nullptr; }
  // Sizes the rect to the sprite's pixel size.
  void SetNativeSize();

 protected:
  void OnPopulateMesh(VertexHelper& vh, const Rect& r) override;
  bool InputsChanged() override;

 private:
  void Sliced(VertexHelper& vh, const Rect& r, Color32 c) const;

  const Sprite* m_lastSprite = nullptr;
  Sprite m_lastSpriteValue;
  Type m_lastType = Type::Simple;
  bool m_lastPreserve = false;
  bool m_lastFillCenter = true;
  FillMethod m_lastFillMethod = FillMethod::Horizontal;
  int m_lastFillOrigin = 0;
  float m_lastFillAmount = 1.0f;
};

}  // namespace engine
