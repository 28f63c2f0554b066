#pragma once
// Base of everything the UI draws. A graphic builds its mesh in its rect's local space
// (quads of 4 vertices, streamed as 6 per quad), passes it through every enabled mesh
// modifier on its object, and keeps it until something it depends on changes: its rect,
// its colour, its own inputs, or an explicit SetVerticesDirty().
#include "engine/core/Behaviour.h"
#include "engine/core/Rect.h"
#include "engine/render/Color.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Canvas;
class Texture;

class Graphic : public Behaviour {
 public:
  Color color = Color::White();
  // Whether the pointer can hit this graphic.
  bool raycastTarget = true;
  // Multiplies the colour at draw time without rebuilding the mesh (button press tints).
  Color tint = Color::White();

  // Rebuild (and re-run the modifiers) before the next draw.
  void SetVerticesDirty() { m_dirty = true; }
  // The rect in local space.
  Rect rect() const;
  Canvas* canvas() const;
  // Null draws untextured (vertex colours alone).
  virtual const Texture* mainTexture() const { return nullptr; }

  // The finished mesh in local space, rebuilt first if needed.
  const VertexHelper& mesh();
  // The same when the caller already knows the graphic's rect.
  const VertexHelper& mesh(const Rect& r);
  // How many times the mesh was built; for tests.
  int rebuildCount() const { return m_rebuildCount; }

  // Draw order in its canvas from the last frame; larger is on top, -1 when not drawn.
  int depth() const { return m_depth; }
  void SetDepth(int depth) { m_depth = depth; }

 protected:
  // Fills `vh` for `r`; the default is one quad of the graphic's colour.
  virtual void OnPopulateMesh(VertexHelper& vh, const Rect& r);
  // True when inputs only the subclass knows have changed since the last build; subclasses
  // compare and remember their own values here.
  virtual bool InputsChanged() { return false; }

  static void AddQuad(VertexHelper& vh, float l, float b, float r, float t, Color32 c, float u0, float v0, float u1,
                      float v1);

 private:
  VertexHelper m_vh;
  bool m_dirty = true;
  bool m_built = false;
  Rect m_builtRect;
  Color m_builtColor;
  int m_rebuildCount = 0;
  int m_depth = -1;
};

}  // namespace engine
