#pragma once
// A named object of a scene: an active flag, a transform (always present, the first
// component), further components in the order added, and children in sibling order. Root
// objects are owned by their scene, the others by their parent; hold a Ref<GameObject>
// to keep a reference that may outlive it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  // Creates an active object as the last child of `parent`, or as a root of the active
  // scene when `parent` is null.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  // Creates an active root object in `scene`.
  static GameObject* Create(std::string name, Scene& scene);
  ~GameObject() override;

  const std::string& name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  Transform* transform() const { return m_transform; }
  // The scene this object (its root) belongs to.
  Scene* scene() const;

  bool activeSelf() const { return m_activeSelf; }
  // Active itself and every ancestor active.
  bool activeInHierarchy() const;
  // Activating runs Awake/OnEnable below (OnCreated follows next frame); deactivating runs
  // OnDisable for the enabled behaviours below and stops their routines.
  void SetActive(bool value);

  // Adds a component; a behaviour gets Awake and OnEnable at once if this object is active
  // (deferred to the end of an InstantiationScope), and OnCreated before its first frame.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_same_v<T, Transform>, "every GameObject already has its Transform");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    AttachComponent(std::move(owned));
    return raw;
  }

  // Component lookups skip components already marked by Destroy.
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : m_components)
      if (T* t = dynamic_cast<T*>(c.get()); t && !c->m_pendingDestroy) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components)
      if (T* t = dynamic_cast<T*>(c.get()); t && !c->m_pendingDestroy) out.push_back(t);
    return out;
  }
  // Self first, then descendants depth-first in sibling order.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitTree(includeInactive, [&found](Component* c) {
      found = dynamic_cast<T*>(c);
      return found == nullptr;
    });
    return found;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitTree(includeInactive, [&out](Component* c) {
      if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
      return true;
    });
    return out;
  }
  // Self first, then each ancestor up to the root.
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* g = this; g; g = g->m_parent) {
      if (!includeInactive && !g->activeInHierarchy()) continue;
      if (T* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  size_t componentCount() const { return m_components.size(); }
  Component* GetComponentAt(size_t index) const {
    return index < m_components.size() ? m_components[index].get() : nullptr;
  }

  // The first active object in the loaded scenes whose name is `path`, or, for a path
  // "a/b/c", the child path b/c below a root named a (a leading "/" means roots only).
  static GameObject* Find(std::string_view path);
  // "root/child/leaf": the names from the root down to this object.
  std::string GetPath() const;

  bool IsPendingDestroy() const override;

 private:
  friend class Object;
  friend class Scene;
  friend class Transform;
  friend class World;
  explicit GameObject(std::string name);
  void AttachComponent(std::unique_ptr<Component> component);
  // Calls `visit` for components of this object and its descendants in tree order until it
  // returns false; inactive objects and pending-destroy components are skipped as asked.
  bool VisitTree(bool includeInactive, const std::function<bool(Component*)>& visit) const;

  std::string m_name;
  bool m_activeSelf = true;
  bool m_pendingDestroy = false;
  bool m_dying = false;  // being torn down: no more activation hooks
  Scene* m_scene = nullptr;  // set on roots; children ask their root
  GameObject* m_parent = nullptr;
  Transform* m_transform = nullptr;
  std::vector<std::unique_ptr<Component>> m_components;  // [0] is the transform
  std::vector<std::unique_ptr<GameObject>> m_children;   // in sibling order
};

template <typename T>
T* Component::GetComponent() const {
  return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}
template <typename T>
std::vector<T*> Component::GetComponents() const {
  return m_gameObject ? m_gameObject->GetComponents<T>() : std::vector<T*>{};
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return m_gameObject ? m_gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return m_gameObject ? m_gameObject->GetComponentsInChildren<T>(includeInactive)
                      : std::vector<T*>{};
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return m_gameObject ? m_gameObject->GetComponentInParent<T>(includeInactive) : nullptr;
}

}  // namespace engine
