#pragma once
// What the bot reads of the scene to decide: whether a view or an object is on screen.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace tesmaru::launcher {

inline bool Shown(const engine::Behaviour* view) {
  return view && view->isActiveAndEnabled() && view->gameObject()->activeInHierarchy();
}

inline bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }

// The view of type View when one is on screen, else null.
template <typename View>
View* ShownView() {
  View* view = engine::Object::FindObjectOfType<View>(false);
  return Shown(view) ? view : nullptr;
}

}  // namespace tesmaru::launcher
