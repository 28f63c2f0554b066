// Handler lookup and execution templates of EventSystem.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine::detail {

// A handler takes events while its object is active and, for a behaviour, while enabled.
inline bool ShouldSendTo(Component* c) {
  if (auto* b = dynamic_cast<Behaviour*>(c)) return b->isActiveAndEnabled();
  return c->gameObject() && c->gameObject()->activeInHierarchy();
}

template <typename Handler>
bool HasHandler(GameObject* go) {
  if (!go || !go->activeInHierarchy()) return false;
  for (size_t i = 0; i < go->componentCount(); ++i) {
    Component* c = go->GetComponentAt(i);
    if (dynamic_cast<Handler*>(c) && !c->IsPendingDestroy() && ShouldSendTo(c)) return true;
  }
  return false;
}

}  // namespace engine::detail

namespace engine {

template <typename Handler>
GameObject* EventSystem::GetEventHandler(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (detail::HasHandler<Handler>(t->gameObject())) return t->gameObject();
  return nullptr;
}

template <typename Handler>
bool EventSystem::Execute(GameObject* go, PointerEventData& data, void (Handler::*method)(PointerEventData&)) {
  if (!go || !go->activeInHierarchy()) return false;
  Ref<GameObject> guard(go);
  // Collect first: a handler may add or remove components.
  std::vector<Ref<Component>> targets;
  for (size_t i = 0; i < go->componentCount(); ++i) {
    Component* c = go->GetComponentAt(i);
    if (dynamic_cast<Handler*>(c) && !c->IsPendingDestroy()) targets.emplace_back(c);
  }
  bool handled = false;
  for (auto& ref : targets) {
    Component* c = ref.get();
    if (!c || !guard || c->IsPendingDestroy() || !detail::ShouldSendTo(c)) continue;
    (dynamic_cast<Handler*>(c)->*method)(data);
    handled = true;
  }
  return handled;
}

template <typename Handler>
GameObject* EventSystem::ExecuteHierarchy(GameObject* go, PointerEventData& data,
                                          void (Handler::*method)(PointerEventData&)) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (Execute<Handler>(t->gameObject(), data, method)) return t->gameObject();
  return nullptr;
}

}  // namespace engine
