/*
 * Sweeps a two-colour gradient across a text by recolouring its vertices. Update lowers the shared
 * `rate`, swaps the colour pair when a sweep ends and marks the graphic dirty; the rebuild that
 * follows calls ModifyMesh, which reads `rate` and the pair to colour each vertex by its x.
 */
#include "client/ui/FontGradient.h"

#include <algorithm>
#include <functional>

#include "engine/core/Time.h"
#include "engine/render/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/VertexHelper.h"

namespace tesmaru {

namespace {

// Templates supply a Color while the fields hold Color32, so each setter converts before writing
// through the member pointer.
std::function<void(FontGradient&, engine::Color)> SetColour(engine::Color32 FontGradient::*member) {
  return [member](FontGradient& g, engine::Color c) { g.*member = c.ToColor32(); };
}

}  // namespace

void FontGradient::Bind(engine::FieldBinder<FontGradient>& b) {
  b.Setter<engine::Color>("leftColor", SetColour(&FontGradient::leftColor))
      .Setter<engine::Color>("rightColor", SetColour(&FontGradient::rightColor))
      .Setter<engine::Color>("middleColor", SetColour(&FontGradient::middleColor))
      .Setter<engine::Color>("leftColorT", SetColour(&FontGradient::leftColorT))
      .Setter<engine::Color>("rightColorT", SetColour(&FontGradient::rightColorT))
      .Setter<engine::Color>("middleColorT", SetColour(&FontGradient::middleColorT))
      .Field("rate", &FontGradient::rate)
      .Field("loop", &FontGradient::loop);
}

void FontGradient::Update() {
  rate -= engine::Time::deltaTime();
  if (rate < -1.0f) {
    // Each new rightColor is the leftColor of the step before, which filled the whole text at rate
    // -1 and fills it again at rate 1, so the swap does not show.
    switch (loop) {
      case 0:
        leftColor = middleColorT;
        rightColor = leftColorT;
        loop = 1;
        break;
      case 1:
        leftColor = rightColorT;
        rightColor = middleColorT;
        loop = 2;
        break;
      case 2:
        leftColor = middleColorT;
        rightColor = rightColorT;
        loop = 3;
        break;
      case 3:
        leftColor = leftColorT;
        rightColor = middleColorT;
        loop = 0;
        break;
      default:
        break;
    }
    rate = 1.0f;
  }
  if (auto* graphic = gameObject()->GetComponent<engine::Graphic>()) graphic->SetVerticesDirty();
}

void FontGradient::ModifyMesh(engine::VertexHelper& vh) {
  // front() below needs at least one vertex.
  if (!isActiveAndEnabled() || vh.currentVertCount() == 0) return;
  const auto& vertices = vh.vertices();
  float minX = vertices.front().x;
  float maxX = minX;
  for (const auto& v : vertices) {
    minX = std::min(minX, v.x);
    maxX = std::max(maxX, v.x);
  }
  const float w = maxX - minX;
  engine::UIVertex vertex;
  for (int i = 0; i < vh.currentVertCount(); ++i) {
    vh.PopulateUIVertex(vertex, i);
    // A text whose vertices share one x takes the colour of its left edge at this rate.
    const float t = w > 0.0f ? ((vertex.x - minX) + w * rate) / w : rate;
    // At rate 0.5 and width 100, a vertex 25 from the left gets t = (25 + 50) / 100 = 0.75; values
    // outside 0 to 1 take the nearer end colour.
    vertex.color = engine::Color32::Lerp(leftColor, rightColor, std::clamp(t, 0.0f, 1.0f));
    vh.SetUIVertex(vertex, i);
  }
}

}  // namespace tesmaru
