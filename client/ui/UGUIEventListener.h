/*
 * Turns the pointer, drag, drop and scroll callbacks of one object into delegates that other code
 * can set at run time. A caller gets the listener through Get and assigns the delegates it needs.
 * Each event override then goes through Call, which runs the matching delegate if there is one.
 */
#pragma once
// Lets code attach handlers for every pointer event kind to a UI object, drags included:
// the object captures drags that start on it (the board's tiles are dragged this way).
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/input/IBeginDragHandler.h"
#include "engine/input/IDragHandler.h"
#include "engine/input/IDropHandler.h"
#include "engine/input/IEndDragHandler.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/input/IPointerDownHandler.h"
#include "engine/input/IPointerEnterHandler.h"
#include "engine/input/IPointerExitHandler.h"
#include "engine/input/IPointerUpHandler.h"
#include "engine/input/IScrollHandler.h"

namespace tesmaru {

// The drag interfaces are implemented whether or not a drag delegate is set, so even a listener
// used just for onClick takes drags. For a button inside a scroll list use
// UGUIPointClickEventListener.
class UGUIEventListener : public engine::Behaviour,
                          public engine::IPointerClickHandler,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler,
                          public engine::IPointerEnterHandler,
                          public engine::IPointerExitHandler,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler,
                          public engine::IDropHandler,
                          public engine::IScrollHandler {
 public:
  using VoidDelegate = engine::Delegate<void(engine::GameObject*, engine::PointerEventData&)>;

  // The listener on `go`, added first when it has none; null for a null object.
  static UGUIEventListener* Get(engine::GameObject* go);

  // Each event kind has one slot. Assigning replaces the earlier handler, also when another caller
  // set it through Get on the same object.
  VoidDelegate onClick;
  VoidDelegate onEnter;
  VoidDelegate onDown;
  VoidDelegate onUp;
  VoidDelegate onExit;
  VoidDelegate onBeginDrag;
  VoidDelegate onDrag;
  VoidDelegate onEndDrag;
  VoidDelegate onDrop;
  VoidDelegate onScroll;

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  void OnDrop(engine::PointerEventData& eventData) override;
  void OnScroll(engine::PointerEventData& eventData) override;

 private:
  // The handler gets the listener's own object first, so one function can serve several objects
  // and tell them apart.
  void Call(const VoidDelegate& handler, engine::PointerEventData& eventData) {
    if (handler) handler(gameObject(), eventData);
  }
};

}  // namespace tesmaru
