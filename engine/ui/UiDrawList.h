#pragma once
// One frame of UI drawing as the renderer receives it: batches of indexed triangles, each
// with its texture (and the texture's drawn version, so a changed image counts as a
// change, a glyph added to a font atlas's free space does not) and its clip. Two equal lists draw the same picture, which lets a window skip a frame that
// would show nothing new.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/PixelRect.h"
#include "engine/render/UIVertex.h"

namespace engine {

class Renderer;
class Texture;

struct UiDrawList {
  struct Batch {
    const Texture* texture = nullptr;
    uint64_t textureId = 0;
    uint64_t textureVersion = 0;
    uint64_t textureDrawnVersion = 0;  // what the picture depends on (Texture::drawnVersion)
    bool clipped = false;
    PixelRect clip;
    int firstVertex = 0, vertexCount = 0;
    int firstIndex = 0, indexCount = 0;  // indices count from the batch's first vertex
  };
  std::vector<Batch> batches;
  std::vector<UIVertex> vertices;
  std::vector<int> indices;

  void Clear() {
    batches.clear();
    vertices.clear();
    indices.clear();
  }
  // Draws every batch, clip by clip; leaves the clip cleared.
  void Submit(Renderer& renderer) const;
  // Same triangles, colours, textures (at the same version) and clips.
  bool SamePicture(const UiDrawList& other) const;
  // Where this list may draw differently from `shown`: the pixel bounds of the batches
  // that are not in both lists (matched from the front and from the back), each cut to its
  // clip. Nullopt when both draw the same picture; an empty rect when what changed lies
  // outside every clip or the output, or under an opaque flat rectangle drawn after it.
  std::optional<PixelRect> ChangedArea(const UiDrawList& shown) const;
  // The pixels batch `index` can touch: its triangles' bounds, cut to its clip.
  PixelRect BatchBounds(size_t index) const;
};

}  // namespace engine
