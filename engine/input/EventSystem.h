#pragma once
// Turns raw pointer events into handler calls on scene objects. One pointer (mouse or
// finger). The object under the pointer comes from the raycaster; each event goes to the
// nearest object, itself or an ancestor, with an enabled component that handles its kind.
//
//   press:   select, OnPointerDown (the press object; else the click handler), a potential
//            drag for the nearest drag handler
//   move:    enter/exit along the hierarchy; past the drag threshold (10 pixels) OnBeginDrag,
//            then OnDrag on each move. A drag handler other than the press object takes the
//            press away: the press object gets OnPointerUp at once and loses the click.
//   release: OnPointerUp, OnPointerClick (if the press still owns the click and the pointer
//            is over the same click handler), OnDrop (under the pointer, if dragging),
//            then OnEndDrag
//   scroll:  OnScroll on the nearest scroll handler under the pointer
// Text and key events go to the selected object.
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/input/InputEvent.h"
#include "engine/input/PointerEventData.h"

namespace engine {

class GameObject;

class EventSystem {
 public:
  using Raycaster = std::function<RaycastResult(Vec2 screenPosition)>;

  explicit EventSystem(Raycaster raycaster);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The event system of the running UI; null when none.
  static EventSystem* current();

  void Process(const InputEvent& e);

  // Screen pixels the pointer must travel from the press before a drag starts.
  float pixelDragThreshold = 10.0f;

  const PointerEventData& pointer() const { return m_data; }
  bool isPointerDown() const { return m_pressed; }
  // Whether the pointer is over a raycast target now.
  bool IsPointerOverGameObject() const { return m_data.pointerCurrentRaycast.isValid(); }

  GameObject* currentSelectedGameObject() const { return m_selected.get(); }
  void SetSelectedGameObject(GameObject* go);

  // Cancels a press or drag under way (the object under it is going away, the screen locks):
  // the press object gets OnPointerUp, a drag gets OnEndDrag, and no click follows.
  void CancelPointer();

  // The handler lookups, for widgets that forward events to their parents.
  template <typename Handler>
  static GameObject* GetEventHandler(GameObject* go);
  template <typename Handler>
  static bool Execute(GameObject* go, PointerEventData& data, void (Handler::*method)(PointerEventData&));
  template <typename Handler>
  static GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& data,
                                      void (Handler::*method)(PointerEventData&));

 private:
  void UpdatePosition(Vec2 position);
  void HandleEnterExit(GameObject* newEnter);
  void Press();
  void ProcessDrag();
  void Release();
  void Scroll(Vec2 delta);

  Raycaster m_raycaster;
  PointerEventData m_data;
  std::vector<Ref<GameObject>> m_hovered;
  Ref<GameObject> m_selected;
  bool m_pressed = false;
  EventSystem* m_previous = nullptr;
};

}  // namespace engine

#include "engine/input/EventSystem.inl"
