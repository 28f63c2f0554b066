/*
 * Hands out a scene's root objects as raw pointers; the scene's list keeps ownership, and an index
 * out of range gives nullptr.
 */
#include "engine/core/Scene.h"

namespace engine {

Scene::~Scene() = default;

GameObject* Scene::GetRoot(int index) const {
  if (index < 0 || index >= rootCount()) return nullptr;
  return m_roots[static_cast<size_t>(index)].get();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(m_roots.size());
  for (const auto& r : m_roots) out.push_back(r.get());
  return out;
}

}  // namespace engine
