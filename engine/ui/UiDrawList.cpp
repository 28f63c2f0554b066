#include "engine/ui/UiDrawList.h"

#include <cstring>
#include <span>

#include "engine/render/Renderer.h"

namespace engine {

void UiDrawList::Submit(Renderer& renderer) const {
  for (const Batch& b : batches) {
    renderer.SetClip(b.clipped ? &b.clip : nullptr);
    renderer.DrawGeometry(b.texture, std::span<const UIVertex>(vertices).subspan(b.firstVertex, b.vertexCount),
                          std::span<const int>(indices).subspan(b.firstIndex, b.indexCount));
  }
  renderer.SetClip(nullptr);
}

namespace {
bool SameVertex(const UIVertex& a, const UIVertex& b) {
  return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.color.r == b.color.r && a.color.g == b.color.g &&
         a.color.b == b.color.b && a.color.a == b.color.a;
}
}  // namespace

bool UiDrawList::SamePicture(const UiDrawList& other) const {
  if (batches.size() != other.batches.size() || vertices.size() != other.vertices.size() ||
      indices.size() != other.indices.size())
    return false;
  for (size_t i = 0; i < batches.size(); ++i) {
    const Batch& a = batches[i];
    const Batch& b = other.batches[i];
    if (a.texture != b.texture || a.textureId != b.textureId || a.textureVersion != b.textureVersion ||
        a.clipped != b.clipped || a.firstVertex != b.firstVertex || a.vertexCount != b.vertexCount ||
        a.firstIndex != b.firstIndex || a.indexCount != b.indexCount)
      return false;
    if (a.clipped && (a.clip.x != b.clip.x || a.clip.y != b.clip.y || a.clip.width != b.clip.width ||
                      a.clip.height != b.clip.height))
      return false;
  }
  if (!indices.empty() && std::memcmp(indices.data(), other.indices.data(), indices.size() * sizeof(int)) != 0)
    return false;
  for (size_t i = 0; i < vertices.size(); ++i)
    if (!SameVertex(vertices[i], other.vertices[i])) return false;
  return true;
}

}  // namespace engine
