#pragma once
// One line of a text's character quads in the mesh's triangle stream (6 vertices per
// character): from its first vertex to its last.
namespace tesmaru {

class Line {
 public:
  // The line whose first character's quad starts at stream vertex `startVertexIndex` and
  // which holds `length` character quads.
  Line(int startVertexIndex, int length)
      : _startVertexIndex(startVertexIndex),
        _endVertexIndex(startVertexIndex + length * 6 - 1),
        _vertexCount(length * 6) {}

  int StartVertexIndex() const { return _startVertexIndex; }
  int EndVertexIndex() const { return _endVertexIndex; }
  int VertexCount() const { return _vertexCount; }

 private:
  int _startVertexIndex;
  int _endVertexIndex;
  int _vertexCount;
};

}  // namespace tesmaru
