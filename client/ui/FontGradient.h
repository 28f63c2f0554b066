#pragma once
// An animated colour gradient over a text: the text's colour runs from `leftColor` at its
// left edge to `rightColor` at its right, the boundary sweeping right to left over two
// seconds (`rate` from 1 down to -1); then the next pair of colours of a four-step cycle
// follows. The mesh is rebuilt every frame.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Color32.h"
#include "engine/ui/IMeshModifier.h"

namespace tesmaru {

class FontGradient : public engine::Behaviour, public engine::IMeshModifier {
 public:
  static void Bind(engine::FieldBinder<FontGradient>& b);

  engine::Color32 leftColor{0, 255, 0, 255};
  engine::Color32 rightColor{255, 0, 255, 255};
  engine::Color32 middleColor{255, 235, 4, 255};
  engine::Color32 leftColorT{0, 255, 0, 255};
  engine::Color32 rightColorT{255, 0, 255, 255};
  engine::Color32 middleColorT{255, 235, 4, 255};
  float rate = 1.0f;
  int loop = 0;

  void ModifyMesh(engine::VertexHelper& vh) override;

 protected:
  void Update() override;
};

}  // namespace tesmaru
