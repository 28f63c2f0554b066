#pragma once
// A clickable control: runs its listeners on a click while interactable (itself and every
// opacity group above it), and darkens its target graphic while pressed. It handles press,
// release and click only, so drags pass through to a scroll view behind it.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/input/IPointerDownHandler.h"
#include "engine/input/IPointerExitHandler.h"
#include "engine/input/IPointerUpHandler.h"
#include "engine/render/Color.h"

namespace engine {

class Graphic;

class Button : public Behaviour,
               public IPointerClickHandler,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerExitHandler {
 public:
  bool interactable = true;
  // Tinted while pressed or not interactable; the graphic on this object when none.
  Ref<Graphic> targetGraphic;
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  std::vector<Action> onClick;

  void AddListener(Action action) { onClick.push_back(std::move(action)); }
  // Removes every listener equal to `action` (same receiver and method).
  void RemoveListener(const Action& action);
  void RemoveAllListeners() { onClick.clear(); }
  bool IsInteractable() const;

  void OnPointerClick(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  Graphic* Target() const;
  bool m_pressed = false;
};

}  // namespace engine
