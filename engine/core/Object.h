#pragma once
// Base of everything that lives in a scene (game objects and their components): an identity
// that references check, deferred destruction, and the lookups over all loaded scenes.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/ObjectRegistry.h"

namespace engine {

class Component;
class GameObject;

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectRegistry::Id objectId() const { return m_id; }
  // Unique among the objects alive at one time.
  uint64_t instanceId() const { return (uint64_t(m_id.slot) << 32) | m_id.generation; }

  // Destroys a game object (with its children) or a component at the end of the current
  // frame. From now on it gets no further frame calls; references read as none once it is
  // actually gone. Destroying twice, or a null pointer, does nothing.
  static void Destroy(Object* obj);
  // Destroys at once, with the same hooks. Not for use on an object whose hook is running.
  static void DestroyImmediate(Object* obj);
  // Moves the object's root into the persistent scene, where it survives scene changes.
  static void DontDestroyOnLoad(Object* obj);

  // Every component of type T in the loaded scenes (the active one first, the persistent one
  // last), in tree order. Objects
  // inactive in their hierarchy only with includeInactive.
  template <typename T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    ForEachComponentInLoadedScenes(includeInactive, [&out](Component* c) {
      if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
      return true;
    });
    return out;
  }
  template <typename T>
  static T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    ForEachComponentInLoadedScenes(includeInactive, [&found](Component* c) {
      found = dynamic_cast<T*>(c);
      return found == nullptr;
    });
    return found;
  }

  // True from Destroy until the object is gone (also when an ancestor is being destroyed).
  virtual bool IsPendingDestroy() const = 0;

 protected:
  Object();

 private:
  // Calls `visit` for each component until it returns false.
  static void ForEachComponentInLoadedScenes(bool includeInactive,
                                             const std::function<bool(Component*)>& visit);
  ObjectRegistry::Id m_id;
};

}  // namespace engine
