#pragma once
// A non-owning reference to a game object or component that reads as none once its target
// has been destroyed: never a dangling pointer. Cheap to copy; main thread only.
#include <cstddef>
#include <type_traits>

#include "engine/core/ObjectRegistry.h"

namespace engine {

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : m_ptr(target) {
    if (target) m_id = target->objectId();
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : m_ptr(other.get()), m_id(other.id()) {}

  // The target, or nullptr once it has been destroyed.
  T* get() const { return (m_ptr && ObjectRegistry::IsAlive(m_id)) ? m_ptr : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator!() const { return get() == nullptr; }

  // Same target (two references to destroyed targets compare equal only if they were equal).
  template <typename U>
  bool operator==(const Ref<U>& o) const {
    return m_id.slot == o.id().slot && m_id.generation == o.id().generation;
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

  void reset() { *this = Ref(); }

  // For conversions and hashing; never dereference rawUnchecked() without get().
  T* rawUnchecked() const { return m_ptr; }
  ObjectRegistry::Id id() const { return m_id; }

 private:
  T* m_ptr = nullptr;
  ObjectRegistry::Id m_id;
};

// Makes a reference from a pointer: auto r = MakeRef(obj).
template <typename T>
Ref<T> MakeRef(T* target) {
  return Ref<T>(target);
}

}  // namespace engine
