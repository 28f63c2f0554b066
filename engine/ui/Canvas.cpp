#include "engine/ui/Canvas.h"

#include "engine/ui/RectLayout.h"

namespace engine {

void Canvas::ForceUpdateCanvases() { RectLayout::ApplyAll(true); }

Canvas* Canvas::Of(const GameObject* go) {
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) return c;
  return nullptr;
}

}  // namespace engine
