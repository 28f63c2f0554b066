#pragma once
// Base of everything attached to a game object. Plain components have no hooks; see
// Behaviour for the ones that take part in the frame loop.
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return m_gameObject; }
  Transform* transform() const;
  // The name of the game object this is attached to.
  const std::string& name() const;

  // Lookups forwarded to the game object.
  template <typename T> T* GetComponent() const;
  template <typename T> std::vector<T*> GetComponents() const;
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T> T* GetComponentInParent(bool includeInactive = false) const;

  bool IsPendingDestroy() const override;
  // Destroy was called on this component itself (not on its object or an ancestor).
  bool isMarkedForDestroy() const { return m_pendingDestroy; }

 protected:
  Component() = default;

 private:
  friend class Behaviour;
  friend class GameObject;
  friend class World;
  GameObject* m_gameObject = nullptr;
  bool m_pendingDestroy = false;
  bool m_isBehaviour = false;
};

}  // namespace engine
