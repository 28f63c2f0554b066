/*
 * Keeps a mesh as a vertex list plus an index list, three indices per triangle. A modifier can
 * take the flat stream from GetUIVertexStream, edit it, call Clear and add it back, since adding
 * appends to what is there.
 */
#include "engine/ui/VertexHelper.h"

namespace engine {

void VertexHelper::Clear() {
  m_vertices.clear();
  m_indices.clear();
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int index) const {
  if (index >= 0 && index < currentVertCount()) vertex = m_vertices[static_cast<size_t>(index)];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int index) {
  if (index >= 0 && index < currentVertCount()) m_vertices[static_cast<size_t>(index)] = vertex;
}

void VertexHelper::AddVert(const UIVertex& vertex) { m_vertices.push_back(vertex); }

void VertexHelper::AddTriangle(int a, int b, int c) { m_indices.insert(m_indices.end(), {a, b, c}); }

void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
  // Taken before the corners are appended: with 4 vertices present, the new triangles are 4-5-6
  // and 6-7-4.
  int base = currentVertCount();
  for (const UIVertex& v : quad) m_vertices.push_back(v);
  AddTriangle(base, base + 1, base + 2);
  AddTriangle(base + 2, base + 3, base);
}

void VertexHelper::AddQuadStream(std::span<const UIVertex> stream) {
  for (size_t i = 0; i + 6 <= stream.size(); i += 6) {
    // Offsets 3 and 5 repeat corners 2 and 0, so corner 3 is at offset 4. A tail shorter than six
    // is dropped: 14 vertices give two quads.
    const UIVertex quad[4] = {stream[i], stream[i + 1], stream[i + 2], stream[i + 4]};
    AddUIVertexQuad(quad);
  }
}

void VertexHelper::AddUIVertexTriangleStream(std::span<const UIVertex> stream) {
  for (const UIVertex& v : stream) {
    // Pushed before the vertex, while the count still equals the position it will take.
    m_indices.push_back(currentVertCount());
    m_vertices.push_back(v);
  }
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(m_indices.size());
  for (int i : m_indices)
    if (i >= 0 && i < currentVertCount()) stream.push_back(m_vertices[static_cast<size_t>(i)]);
}

}  // namespace engine
