#pragma once
// Implemented by components that change a graphic's mesh after it is built and before it
// is drawn (text gradients, letter spacing). Every enabled modifier on the graphic's object
// runs, in component order, each time the graphic rebuilds its mesh; a modifier that wants
// to run every frame marks the graphic's vertices dirty each frame.
namespace engine {

class VertexHelper;

class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

}  // namespace engine
