#pragma once
// The single instance of a scene component, reached as T::instance(). A component sets it
// when it wakes and clears it when destroyed (a subclass that overrides Awake calls this
// class's Awake first); asked for while unset, instance() looks for
// an active T in the loaded scenes (and creates nothing). A subclass that replaces
// OnDestroyed without calling this one leaves a stale entry: asking for it then logs
// "<T> 没有清理干净！" and yields none, the object being gone.
#include <string>

#include "client/core/TypeName.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace tesmaru {

template <typename T>
class ComponentSingleton : public engine::Behaviour {
 public:
  static T* instance() {
    if (!s_isSet) {
      if (T* found = engine::Object::FindObjectOfType<T>()) {
        s_instance = found;
        s_isSet = true;
      }
      return s_instance.get();
    }
    T* live = s_instance.get();
    if (!live) engine::Log::Error(TypeName<T>() + " 没有清理干净！");
    return live;
  }

 protected:
  void Awake() override {
    s_instance = static_cast<T*>(this);
    s_isSet = true;
  }
  void OnDestroyed() override {
    s_instance.reset();
    s_isSet = false;
  }

 private:
  static inline engine::Ref<T> s_instance;
  static inline bool s_isSet = false;
};

}  // namespace tesmaru
