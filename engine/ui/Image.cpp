/*
 * Builds the sprite's quads for the graphic's mesh cache. InputsChanged decides whether the cached
 * mesh still matches the image's fields, and OnPopulateMesh then emits either up to nine quads
 * through Sliced or one quad, shrunk for the aspect and cut for the fill. Positions and texture
 * coordinates are cut by the same share, so a partly filled image shows part of the sprite instead
 * of a squeezed one.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

void Image::SetNativeSize() {
  if (!sprite) return;
  Transform* t = transform();
  Vec2 anchorSpan = t->anchorMax() - t->anchorMin();
  // Only with coinciding anchors is the size delta the size itself; a stretched rect is left as it
  // is.
  if (anchorSpan.x == 0 && anchorSpan.y == 0)
    t->SetSizeDelta({static_cast<float>(sprite->width), static_cast<float>(sprite->height)});
}

bool Image::InputsChanged() {
  bool changed = sprite.get() != m_lastSprite || type != m_lastType || preserveAspect != m_lastPreserve ||
                 fillCenter != m_lastFillCenter || fillMethod != m_lastFillMethod || fillOrigin != m_lastFillOrigin ||
                 fillAmount != m_lastFillAmount;
  // The same sprite object may have been edited in place, so its fields are compared with a copy
  // taken at the last check, not just its address.
  if (sprite && !changed) {
    const Sprite& s = *sprite;
    const Sprite& o = m_lastSpriteValue;
    changed = s.texture != o.texture || s.x != o.x || s.y != o.y || s.width != o.width || s.height != o.height ||
              s.borderLeft != o.borderLeft || s.borderRight != o.borderRight || s.borderTop != o.borderTop ||
              s.borderBottom != o.borderBottom;
  }
  // Remembered on each call, changed or not, so a change is reported once.
  m_lastSprite = sprite.get();
  if (sprite) m_lastSpriteValue = *sprite;
  m_lastType = type;
  m_lastPreserve = preserveAspect;
  m_lastFillCenter = fillCenter;
  m_lastFillMethod = fillMethod;
  m_lastFillOrigin = fillOrigin;
  m_lastFillAmount = fillAmount;
  return changed;
}

void Image::OnPopulateMesh(VertexHelper& vh, const Rect& rect) {
  Color32 c = color.ToColor32();
  Rect r = rect;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (sprite) u0 = sprite->u0(), v0 = sprite->v0(), u1 = sprite->u1(), v1 = sprite->v1();

  // Sliced sprites ignore preserveAspect. One without borders falls through and is drawn as a
  // plain quad.
  if (sprite && type == Type::Sliced && sprite->hasBorder()) {
    Sliced(vh, r, c);
    return;
  }
  if (sprite && preserveAspect && sprite->width > 0 && sprite->height > 0 && r.width > 0 && r.height > 0) {
    float spriteRatio = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
    float rectRatio = r.width / r.height;
    // Fits the sprite inside the rect and centres it on the axis with spare room. A 200 x 100
    // sprite in a 100 x 100 rect has ratio 2 against 1, so it becomes 50 high and moves up by 25.
    if (spriteRatio > rectRatio) {
      float h = r.width / spriteRatio;
      r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
    } else {
      float w = r.height * spriteRatio;
      r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
  }
  if (type == Type::Filled) {
    float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    // An empty fill adds no quad at all.
    if (amount <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
      float w = r.width * amount, du = (u1 - u0) * amount;
      if (fillOrigin == 0) {
        r.width = w;
        u1 = u0 + du;
      } else {
        // The right edge is read before the width changes. With x 0, width 200 and amount 0.25,
        // the quad runs from 150 to 200 and shows the last quarter of the sprite's u range.
        r.x = r.xMax() - w;
        r.width = w;
        u0 = u1 - du;
      }
    } else {
      float h = r.height * amount, dv = (v1 - v0) * amount;
      if (fillOrigin == 0) {  // from the bottom: texture rows at the bottom have the larger v
        r.height = h;
        v0 = v1 - dv;
      } else {
        r.y = r.yMax() - h;
        r.height = h;
        v1 = v0 + dv;
      }
    }
  }
  AddQuad(vh, r.xMin(), r.yMin(), r.xMax(), r.yMax(), c, u0, v0, u1, v1);
}

void Image::Sliced(VertexHelper& vh, const Rect& r, Color32 c) const {
  const Sprite& s = *sprite;
  float bl = static_cast<float>(s.borderLeft), br = static_cast<float>(s.borderRight);
  float bb = static_cast<float>(s.borderBottom), bt = static_cast<float>(s.borderTop);
  // Borders shrink together when the rect is smaller than they are.
  if (bl + br > r.width && bl + br > 0) {
    // Borders of 30 and 30 in a rect 40 wide are scaled by 2/3 to 20 each, which leaves the middle
    // column empty.
    float k = r.width / (bl + br);
    bl *= k, br *= k;
  }
  if (bb + bt > r.height && bb + bt > 0) {
    float k = r.height / (bb + bt);
    bb *= k, bt *= k;
  }
  const float tw = static_cast<float>(s.texture ? s.texture->width() : 1);
  const float th = static_cast<float>(s.texture ? s.texture->height() : 1);
  const float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
  // Texture coordinates use the unscaled borders, so a shrunken corner still shows its whole piece
  // of the sprite.
  const float us[4] = {s.x / tw, (s.x + s.borderLeft) / tw, (s.x + s.width - s.borderRight) / tw, (s.x + s.width) / tw};
  // ys run bottom to top, texture rows top to bottom.
  const float vs[4] = {(s.y + s.height) / th, (s.y + s.height - s.borderBottom) / th, (s.y + s.borderTop) / th,
                       s.y / th};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !fillCenter) continue;
      // Skips cells without area, such as those of a zero border or a middle squeezed out by the
      // scaling above.
      if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
      // Row 0 is the bottom one, so the cell's top edge takes vs[row + 1] and its bottom edge
      // vs[row].
      AddQuad(vh, xs[col], ys[row], xs[col + 1], ys[row + 1], c, us[col], vs[row + 1], us[col + 1], vs[row]);
    }
}

}  // namespace engine
