/*
 * Fills the rect with one tinted quad and detects changes by comparing the texture pointer and
 * uvRect with the last ones.
 */
#include "engine/ui/RawImage.h"

namespace engine {

bool RawImage::InputsChanged() {
  bool changed = texture.get() != m_lastTexture || !(uvRect == m_lastUv);
  m_lastTexture = texture.get();
  m_lastUv = uvRect;
  return changed;
}

void RawImage::OnPopulateMesh(VertexHelper& vh, const Rect& r) {
  // Flips v: a uvRect from y 0 to 0.25 is passed as 0.75 to 1.
  AddQuad(vh, r.xMin(), r.yMin(), r.xMax(), r.yMax(), color.ToColor32(), uvRect.xMin(), 1.0f - uvRect.yMax(),
          uvRect.xMax(), 1.0f - uvRect.yMin());
}

}  // namespace engine
