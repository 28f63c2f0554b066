/*
 * Caches one mesh per graphic and rebuilds it on request: mesh() compares the rect, the colour and
 * the subclass's inputs with those of the last build, and only on a difference or a dirty mark
 * runs OnPopulateMesh and then the modifiers.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/IMeshModifier.h"
#include "engine/ui/RectLayout.h"

namespace engine {

Rect Graphic::rect() const { return RectLayout::GetRect(transform()); }

Canvas* Graphic::canvas() const { return Canvas::Of(gameObject()); }

void Graphic::AddQuad(VertexHelper& vh, float l, float b, float r, float t, Color32 c, float u0, float v0, float u1,
                      float v1) {
  // Corners top-left, top-right, bottom-right, bottom-left; v grows downwards in textures.
  const UIVertex quad[4] = {{l, t, c, u0, v0}, {r, t, c, u1, v0}, {r, b, c, u1, v1}, {l, b, c, u0, v1}};
  vh.AddUIVertexQuad(quad);
}

void Graphic::OnPopulateMesh(VertexHelper& vh, const Rect& r) {
  AddQuad(vh, r.xMin(), r.yMin(), r.xMax(), r.yMax(), color.ToColor32(), 0, 0, 1, 1);
}

const VertexHelper& Graphic::mesh() { return mesh(rect()); }

const VertexHelper& Graphic::mesh(const Rect& r) {
  // Called before the other tests rather than inside the condition, because it also refreshes the
  // subclass's remembered inputs. Skipped on a dirty mesh, it would report the same change again
  // at the next call and cause a second rebuild.
  bool changed = InputsChanged();
  if (m_built && !m_dirty && !changed && r == m_builtRect && color == m_builtColor) return m_vh;
  m_vh.Clear();
  OnPopulateMesh(m_vh, r);
  for (IMeshModifier* modifier : GetComponents<IMeshModifier>()) {
    // A modifier that isn't a Behaviour has no enabled state and always runs.
    if (auto* behaviour = dynamic_cast<Behaviour*>(modifier); behaviour && !behaviour->enabled()) continue;
    modifier->ModifyMesh(m_vh);
  }
  m_builtRect = r;
  m_builtColor = color;
  m_dirty = false;
  m_built = true;
  ++m_rebuildCount;
  return m_vh;
}

}  // namespace engine
