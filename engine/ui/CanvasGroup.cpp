/*
 * Walks from a transform up to the root and folds the enabled groups it meets into one opacity or
 * one yes-or-no answer.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Transform.h"

namespace engine {

namespace {
// Visits the nearest object first. A visitor returning false ends the walk at once, while
// ignoreParentGroups ends it only after the other groups on the same object have been visited.
template <typename F>
void ForEachGroup(const Transform* t, F&& visit) {
  for (; t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!visit(*g)) return;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::AlphaOf(const Transform* t) {
  float a = 1.0f;
  ForEachGroup(t, [&a](CanvasGroup& g) {
    a *= g.alpha;
    return true;
  });
  return a;
}

bool CanvasGroup::RaycastsAllowed(const Transform* t) {
  bool allowed = true;
  ForEachGroup(t, [&allowed](CanvasGroup& g) {
    // The first group that forbids ends the walk, so a group higher up can't turn the answer back
    // to true.
    allowed = g.blocksRaycasts;
    return allowed;
  });
  return allowed;
}

bool CanvasGroup::InteractableAt(const Transform* t) {
  bool allowed = true;
  ForEachGroup(t, [&allowed](CanvasGroup& g) {
    allowed = g.interactable;
    return allowed;
  });
  return allowed;
}

}  // namespace engine
