#pragma once
// The root of a UI tree. Its rect is the reference resolution (1080 × 1920 portrait),
// centred on its origin and fitted into the output with its aspect kept. Canvases draw in
// ascending sort order; inside one, later siblings draw over earlier ones.
//
// The canvas's transform places its plane in the world: a point at canvas coordinates c
// lies at world position origin + scale × c, so the scene picks the world size of one
// canvas unit through the canvas object's scale.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Vec2.h"

namespace engine {

class Canvas : public Behaviour {
 public:
  Canvas();
  ~Canvas() override;

  Vec2 referenceResolution{1080.0f, 1920.0f};
  int sortingOrder = 0;

  // Lays out every canvas now, so rect positions read right after building a layout
  // (creating, activating or resizing objects) are final. Layout also runs every frame
  // before input and before drawing.
  static void ForceUpdateCanvases();
  // The canvas an object belongs to: the nearest Canvas on it or above it, or null.
  static Canvas* Of(const GameObject* go);
  // Every canvas of the loaded scenes (the active ones only, unless `includeInactive`), in
  // tree order: scenes in load order, depth first in sibling order. Canvases register
  // themselves while they exist, so nothing searches the scenes for them.
  static std::vector<Canvas*> InLoadedScenes(bool includeInactive = false);
};

}  // namespace engine
