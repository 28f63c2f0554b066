#pragma once
// Controls a whole subtree at once: its opacity, whether its graphics can be hit by the
// pointer, and whether its controls (buttons, sliders, input fields) respond. Groups
// multiply with the groups above them unless ignoreParentGroups is set.
#include "engine/core/Behaviour.h"

namespace engine {

class CanvasGroup : public Behaviour {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Combined effect of the enabled groups on `t` and above.
  static float AlphaOf(const Transform* t);
  static bool RaycastsAllowed(const Transform* t);
  static bool InteractableAt(const Transform* t);
};

}  // namespace engine
