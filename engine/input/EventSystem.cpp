/*
 * Drives one pointer's state machine from Process. Pointer and scroll events first go through
 * UpdatePosition, which refreshes m_data and the hover chain; Press, ProcessDrag, Release and
 * Scroll then act on that fresh state. m_data is both the memory between events and the argument
 * handlers receive, so the order in which its fields change decides what a handler sees. Text and
 * key events leave m_data alone and go to m_selected.
 */
#include "engine/input/EventSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/IBeginDragHandler.h"
#include "engine/input/IDeselectHandler.h"
#include "engine/input/IDragHandler.h"
#include "engine/input/IDropHandler.h"
#include "engine/input/IEndDragHandler.h"
#include "engine/input/IInitializePotentialDragHandler.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/input/IPointerDownHandler.h"
#include "engine/input/IPointerEnterHandler.h"
#include "engine/input/IPointerExitHandler.h"
#include "engine/input/IPointerUpHandler.h"
#include "engine/input/IScrollHandler.h"
#include "engine/input/ISelectHandler.h"
#include "engine/input/ITextInputHandler.h"

namespace engine {

namespace {
// Top of a chain linked through m_previous: a new system puts itself here, and destroying the
// current one brings the one before it back.
EventSystem* s_current = nullptr;

// The nearest object that is `a` or an ancestor of it and also `b` or an ancestor of `b`.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  // The outer loop climbs from `a`, so the first match is the deepest shared object. For
  // Panel/Button/Label and Panel/Icon that is Panel.
  for (Transform* ta = a->transform(); ta; ta = ta->parent())
    for (Transform* tb = b->transform(); tb; tb = tb->parent())
      if (ta == tb) return ta->gameObject();
  return nullptr;
}
}  // namespace

EventSystem::EventSystem(Raycaster raycaster) : m_raycaster(std::move(raycaster)), m_previous(s_current) {
  s_current = this;
}

EventSystem::~EventSystem() {
  if (s_current == this) s_current = m_previous;
}

EventSystem* EventSystem::current() { return s_current; }

void EventSystem::Process(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::PointerMove:
      UpdatePosition(e.position);
      ProcessDrag();
      break;
    case InputEvent::Type::PointerDown:
      // Runs before UpdatePosition, so the old press is settled against whatever was under the
      // pointer at its last known position.
      if (m_pressed) Release();  // a lost release: close the old press before the new one
      UpdatePosition(e.position);
      // The jump from the last known position to the press is not movement, so handlers of the
      // press see a zero delta.
      m_data.delta = {};
      Press();
      break;
    case InputEvent::Type::PointerUp:
      UpdatePosition(e.position);
      // A release at a new position counts as a last move: it can still start or continue a drag
      // before Release ends it.
      ProcessDrag();
      if (m_pressed) Release();
      break;
    case InputEvent::Type::Scroll:
      UpdatePosition(e.position);
      Scroll(e.scroll);
      break;
    case InputEvent::Type::Text:
      if (GameObject* go = m_selected.get(); go && go->activeInHierarchy())
        for (auto* h : go->GetComponents<ITextInputHandler>())
          if (detail::ShouldSendTo(dynamic_cast<Component*>(h))) h->OnTextInput(e.text);
      break;
    case InputEvent::Type::Key:
      if (GameObject* go = m_selected.get(); go && go->activeInHierarchy())
        for (auto* h : go->GetComponents<ITextInputHandler>())
          if (detail::ShouldSendTo(dynamic_cast<Component*>(h))) h->OnKey(e.key);
      break;
  }
}

void EventSystem::UpdatePosition(Vec2 position) {
  // Must come before the position is overwritten; ProcessDrag relies on this delta to tell whether
  // the pointer moved.
  m_data.delta = position - m_data.position;
  m_data.position = position;
  m_data.used = false;
  RaycastResult hit = m_raycaster ? m_raycaster(position) : RaycastResult{};
  m_data.pointerCurrentRaycast = hit;
  HandleEnterExit(hit.gameObject.get());
}

void EventSystem::HandleEnterExit(GameObject* newEnter) {
  auto prune = [this] {
    m_hovered.erase(std::remove_if(m_hovered.begin(), m_hovered.end(), [](const Ref<GameObject>& r) { return !r; }),
                    m_hovered.end());
  };
  prune();
  GameObject* oldEnter = m_data.pointerEnter.get();
  // With nothing entered before, or the old object destroyed, there is no old hierarchy to climb,
  // so the exits go to the recorded m_hovered list instead.
  if (!newEnter || !oldEnter) {
    // Iterates over a copy, so a handler that causes m_hovered to change does not disturb the
    // loop.
    auto hovered = m_hovered;
    for (auto& h : hovered) Execute<IPointerExitHandler>(h.get(), m_data, &IPointerExitHandler::OnPointerExit);
    m_hovered.clear();
    if (!newEnter) {
      m_data.pointerEnter.reset();
      return;
    }
    oldEnter = nullptr;
  }
  if (oldEnter == newEnter) return;
  // The common root and its ancestors stay hovered and get neither event. Moving from Panel/A to
  // Panel/B exits A and enters B; moving from A to Panel only exits A.
  GameObject* common = CommonRoot(oldEnter, newEnter);
  for (Transform* t = oldEnter ? oldEnter->transform() : nullptr; t; t = t->parent()) {
    if (common && t == common->transform()) break;
    Execute<IPointerExitHandler>(t->gameObject(), m_data, &IPointerExitHandler::OnPointerExit);
    GameObject* go = t->gameObject();
    m_hovered.erase(std::remove_if(m_hovered.begin(), m_hovered.end(),
                                   [go](const Ref<GameObject>& r) { return r.get() == go; }),
                    m_hovered.end());
  }
  // Set between the two loops: exit handlers still see the old object in pointerEnter, enter
  // handlers see the new one.
  m_data.pointerEnter = Ref<GameObject>(newEnter);
  for (Transform* t = newEnter->transform(); t; t = t->parent()) {
    if (common && t == common->transform()) break;
    Execute<IPointerEnterHandler>(t->gameObject(), m_data, &IPointerEnterHandler::OnPointerEnter);
    m_hovered.emplace_back(t->gameObject());
  }
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (m_selected.get() == go) return;
  GameObject* old = m_selected.get();
  // Stored before the handlers run, so OnDeselect already sees the new selection. If that handler
  // selects something else, the check below keeps `go` from getting a stale OnSelect.
  m_selected = Ref<GameObject>(go);
  if (old) Execute<IDeselectHandler>(old, m_data, &IDeselectHandler::OnDeselect);
  if (go && m_selected.get() == go) Execute<ISelectHandler>(go, m_data, &ISelectHandler::OnSelect);
}

void EventSystem::Press() {
  m_pressed = true;
  m_data.eligibleForClick = true;
  m_data.dragging = false;
  // Reset on each press, because OnInitializePotentialDrag may have switched it off for the
  // previous one.
  m_data.useDragThreshold = true;
  m_data.pressPosition = m_data.position;
  m_data.pointerPressRaycast = m_data.pointerCurrentRaycast;
  GameObject* hit = m_data.pointerCurrentRaycast.gameObject.get();

  // A press where no select handler is found passes null and so clears the selection.
  SetSelectedGameObject(GetEventHandler<ISelectHandler>(hit));

  GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(hit, m_data, &IPointerDownHandler::OnPointerDown);
  GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
  // Release clicks only while pointerPress is set, so an object with just a click handler has to
  // stand in as the press object.
  if (!pressed) pressed = clickHandler;

  float now = static_cast<float>(Time::unscaledTime());
  // Time is measured from press to press. Presses on one object at 1.0, 1.2 and 1.4 s count 1, 2,
  // 3; another at 1.8 s starts again at 1. A press lost to a drag leaves lastPress empty, which
  // also restarts the count.
  if (pressed && pressed == m_data.lastPress.get() && now - m_data.clickTime < 0.3f)
    ++m_data.clickCount;
  else
    m_data.clickCount = 1;
  m_data.clickTime = now;

  m_data.pointerPress = Ref<GameObject>(pressed);
  m_data.pointerClick = Ref<GameObject>(clickHandler);
  m_data.rawPointerPress = Ref<GameObject>(hit);
  m_data.pointerDrag = Ref<GameObject>(GetEventHandler<IDragHandler>(hit));
  if (GameObject* drag = m_data.pointerDrag.get())
    Execute<IInitializePotentialDragHandler>(drag, m_data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::ProcessDrag() {
  if (!m_pressed || !m_data.pointerDrag || !m_data.IsPointerMoving()) return;
  if (!m_data.dragging) {
    Vec2 moved = m_data.position - m_data.pressPosition;
    // Measured from the press position, so slow moves add up. Squares avoid a root: with a
    // threshold of 10, a move of (6, 8) gives 100 and starts the drag, while (5, 8) gives 89 and
    // does not.
    if (!m_data.useDragThreshold || moved.sqrMagnitude() >= pixelDragThreshold * pixelDragThreshold) {
      Execute<IBeginDragHandler>(m_data.pointerDrag.get(), m_data, &IBeginDragHandler::OnBeginDrag);
      // Set after OnBeginDrag, whose handler therefore still sees dragging as false. The same move
      // then goes on to send OnDrag.
      m_data.dragging = true;
    }
  }
  if (!m_data.dragging) return;
  if (m_data.pointerPress.get() != m_data.pointerDrag.get()) {
    // The drag belongs to someone else (a list behind a button): the button's press ends here.
    Execute<IPointerUpHandler>(m_data.pointerPress.get(), m_data, &IPointerUpHandler::OnPointerUp);
    m_data.eligibleForClick = false;
    m_data.pointerPress.reset();
    m_data.rawPointerPress.reset();
  }
  Execute<IDragHandler>(m_data.pointerDrag.get(), m_data, &IDragHandler::OnDrag);
}

void EventSystem::Release() {
  // Cleared first, so a CancelPointer call from one of the handlers below does nothing.
  m_pressed = false;
  GameObject* hit = m_data.pointerCurrentRaycast.gameObject.get();
  Execute<IPointerUpHandler>(m_data.pointerPress.get(), m_data, &IPointerUpHandler::OnPointerUp);

  GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
  // Compares click handlers, not hit objects: pressing a button's label and releasing on its icon
  // still clicks. A drag handled by the press object itself does not cost it the click.
  if (m_data.pointerPress && m_data.eligibleForClick && m_data.pointerClick.get() == clickHandler && clickHandler)
    Execute<IPointerClickHandler>(clickHandler, m_data, &IPointerClickHandler::OnPointerClick);
  if (m_data.pointerDrag && m_data.dragging)
    ExecuteHierarchy<IDropHandler>(hit, m_data, &IDropHandler::OnDrop);

  m_data.eligibleForClick = false;
  // Saved before pointerPress is cleared, for the click count of the next press.
  m_data.lastPress = m_data.pointerPress;
  m_data.pointerPress.reset();
  m_data.pointerClick.reset();
  m_data.rawPointerPress.reset();
  // pointerDrag and dragging are cleared only after this call, so OnEndDrag can still read them,
  // while the press fields are already empty.
  if (m_data.pointerDrag && m_data.dragging)
    Execute<IEndDragHandler>(m_data.pointerDrag.get(), m_data, &IEndDragHandler::OnEndDrag);
  m_data.dragging = false;
  m_data.pointerDrag.reset();
}

// Unlike Release, sends no OnDrop and leaves lastPress as it was.
void EventSystem::CancelPointer() {
  if (!m_pressed) return;
  m_pressed = false;
  Execute<IPointerUpHandler>(m_data.pointerPress.get(), m_data, &IPointerUpHandler::OnPointerUp);
  if (m_data.pointerDrag && m_data.dragging)
    Execute<IEndDragHandler>(m_data.pointerDrag.get(), m_data, &IEndDragHandler::OnEndDrag);
  m_data.eligibleForClick = false;
  m_data.dragging = false;
  m_data.pointerPress.reset();
  m_data.pointerClick.reset();
  m_data.rawPointerPress.reset();
  m_data.pointerDrag.reset();
}

void EventSystem::Scroll(Vec2 delta) {
  if (delta.sqrMagnitude() <= 0) return;
  m_data.scrollDelta = delta;
  ExecuteHierarchy<IScrollHandler>(m_data.pointerCurrentRaycast.gameObject.get(), m_data, &IScrollHandler::OnScroll);
  // scrollDelta is nonzero only while the scroll is being dispatched.
  m_data.scrollDelta = {};
}

}  // namespace engine
