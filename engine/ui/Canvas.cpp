#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/RectLayout.h"

namespace engine {

namespace {

std::vector<Canvas*>& Registered() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

// Where an object sits in tree order: its scene's place among the world's scenes, then
// the sibling index of each object from its root down to it.
bool TreeKey(const World& world, const GameObject* go, std::vector<int>& key) {
  key.clear();
  const Transform* t = go->transform();
  for (; t->parent(); t = t->parent()) key.push_back(t->GetSiblingIndex());
  key.push_back(t->GetSiblingIndex());
  const Scene* scene = go->scene();
  const auto& scenes = world.scenes();
  auto it = std::find_if(scenes.begin(), scenes.end(), [scene](const auto& s) { return s.get() == scene; });
  if (it == scenes.end() || !(*it)->isLoaded()) return false;
  key.push_back(static_cast<int>(it - scenes.begin()));
  std::reverse(key.begin(), key.end());
  return true;
}

}  // namespace

Canvas::Canvas() { Registered().push_back(this); }

Canvas::~Canvas() { std::erase(Registered(), this); }

void Canvas::ForceUpdateCanvases() { RectLayout::ApplyAll(true); }

Canvas* Canvas::Of(const GameObject* go) {
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) return c;
  return nullptr;
}

std::vector<Canvas*> Canvas::InLoadedScenes(bool includeInactive) {
  std::vector<Canvas*> out;
  const World* world = World::Current();
  if (!world) return out;
  struct Entry {
    std::vector<int> key;
    Canvas* canvas;
  };
  std::vector<Entry> entries;
  for (Canvas* c : Registered()) {
    const GameObject* go = c->gameObject();
    // Skipped like a scene search skips them: marked for destruction themselves, or (when
    // asked) not active in the hierarchy.
    if (!go || c->isMarkedForDestroy() || (!includeInactive && !go->activeInHierarchy())) continue;
    Entry e{{}, c};
    if (TreeKey(*world, go, e.key)) entries.push_back(std::move(e));
  }
  // Several canvases on one object keep their component order.
  if (entries.size() > 1) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      if (a.key != b.key) return a.key < b.key;
      const GameObject* go = a.canvas->gameObject();
      for (size_t i = 0; i < go->componentCount(); ++i) {
        if (go->GetComponentAt(i) == a.canvas) return true;
        if (go->GetComponentAt(i) == b.canvas) return false;
      }
      return false;
    });
  }
  out.reserve(entries.size());
  for (auto& e : entries) out.push_back(e.canvas);
  return out;
}

}  // namespace engine
