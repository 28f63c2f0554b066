/*
 * Clicks run the listeners directly, while press, release and exit only set m_pressed, from which
 * LateUpdate picks the target graphic's tint on each pass.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::RemoveListener(const Action& action) {
  onClick.erase(std::remove(onClick.begin(), onClick.end(), action), onClick.end());
}

bool Button::IsInteractable() const { return interactable && CanvasGroup::InteractableAt(transform()); }

Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

void Button::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  auto listeners = onClick;  // a listener may change the list
  for (auto& listener : listeners)
    if (listener) listener();
}

// A press while not interactable isn't remembered, so the button doesn't start to look pressed if
// it becomes interactable before the release.
void Button::OnPointerDown(PointerEventData&) { m_pressed = IsInteractable(); }
void Button::OnPointerUp(PointerEventData&) { m_pressed = false; }
void Button::OnPointerExit(PointerEventData&) { m_pressed = false; }

void Button::LateUpdate() {
  if (Graphic* g = Target()) g->tint = !IsInteractable() ? disabledColor : m_pressed ? pressedColor : Color::White();
}

// Drops the press and the tint together, since the target graphic may sit on another object and
// still be drawn.
void Button::OnDisable() {
  m_pressed = false;
  if (Graphic* g = Target()) g->tint = Color::White();
}

}  // namespace engine
