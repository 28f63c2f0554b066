#pragma once
// The mesh a graphic builds before drawing: vertices and triangle indices. Graphics add
// quads (4 vertices, triangles 0-1-2 and 2-3-0); mesh modifiers read the triangle stream
// (6 vertices per quad, corners 0, 1, 2, 2, 3, 0), edit it, and either write single
// vertices back by quad-vertex index or replace the whole mesh with a new stream.
#include <span>
#include <vector>

#include "engine/render/UIVertex.h"

namespace engine {

class VertexHelper {
 public:
  void Clear();

  int currentVertCount() const { return static_cast<int>(m_vertices.size()); }
  int currentIndexCount() const { return static_cast<int>(m_indices.size()); }

  // Reads or writes the vertex at `index` of the vertex list (4 per quad); out-of-range
  // indices are ignored.
  void PopulateUIVertex(UIVertex& vertex, int index) const;
  void SetUIVertex(const UIVertex& vertex, int index);

  void AddVert(const UIVertex& vertex);
  void AddTriangle(int a, int b, int c);
  // Corners in drawing order; adds triangles 0-1-2 and 2-3-0.
  void AddUIVertexQuad(const UIVertex (&quad)[4]);
  // Adds every 6 stream vertices (0, 1, 2, 2, 3, 0) back as one quad.
  void AddQuadStream(std::span<const UIVertex> stream);
  // Adds the stream as independent triangles, one index per vertex.
  void AddUIVertexTriangleStream(std::span<const UIVertex> stream);

  // The triangle stream: one vertex per index.
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;

  const std::vector<UIVertex>& vertices() const { return m_vertices; }
  const std::vector<int>& indices() const { return m_indices; }

 private:
  std::vector<UIVertex> m_vertices;
  std::vector<int> m_indices;
};

}  // namespace engine
