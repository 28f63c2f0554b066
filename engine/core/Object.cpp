/*
 * Routes destruction and persistence requests to the current World and walks loaded scenes for the
 * find functions. Construction takes a registry slot and destruction releases it, which is what
 * makes references read as none.
 */
#include "engine/core/Object.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

Object::Object() : m_id(ObjectRegistry::Acquire()) {}

Object::~Object() { ObjectRegistry::Release(m_id); }

void Object::Destroy(Object* obj) {
  if (!obj) return;
  if (World* w = World::Current()) w->Destroy(obj);
}

void Object::DestroyImmediate(Object* obj) {
  if (!obj) return;
  if (World* w = World::Current()) w->DestroyImmediate(obj);
}

void Object::DontDestroyOnLoad(Object* obj) {
  if (!obj) return;
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go) {
    // A component stands for its game object here; any other kind of object leaves go null and is
    // ignored.
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  }
  World* w = World::Current();
  if (go && w) w->DontDestroyOnLoad(go);
}

void Object::ForEachComponentInLoadedScenes(bool includeInactive,
                                            const std::function<bool(Component*)>& visit) {
  World* w = World::Current();
  if (!w) return;
  for (const auto& scene : w->scenes()) {
    if (!scene->isLoaded()) continue;
    for (int i = 0; i < scene->rootCount(); ++i) {
      // A false result means the visitor asked to stop, so the remaining roots and scenes are
      // skipped too.
      if (!scene->GetRoot(i)->VisitTree(includeInactive, visit)) return;
    }
  }
}

}  // namespace engine
