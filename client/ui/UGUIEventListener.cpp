/*
 * Finds or adds an object's listener and hands each pointer event it receives to the delegate of
 * the same kind. A caller sets delegates on what Get returns; the event methods then run them
 * through Call.
 */
#include "client/ui/UGUIEventListener.h"

namespace tesmaru {

// An existing listener is reused, so all callers for one object share its delegates.
UGUIEventListener* UGUIEventListener::Get(engine::GameObject* go) {
  if (!go) return nullptr;
  if (auto* existing = go->GetComponent<UGUIEventListener>()) return existing;
  return go->AddComponent<UGUIEventListener>();
}

// An event whose delegate is unset does nothing.
void UGUIEventListener::OnPointerClick(engine::PointerEventData& e) { Call(onClick, e); }
void UGUIEventListener::OnPointerDown(engine::PointerEventData& e) { Call(onDown, e); }
void UGUIEventListener::OnPointerUp(engine::PointerEventData& e) { Call(onUp, e); }
void UGUIEventListener::OnPointerEnter(engine::PointerEventData& e) { Call(onEnter, e); }
void UGUIEventListener::OnPointerExit(engine::PointerEventData& e) { Call(onExit, e); }
void UGUIEventListener::OnBeginDrag(engine::PointerEventData& e) { Call(onBeginDrag, e); }
void UGUIEventListener::OnDrag(engine::PointerEventData& e) { Call(onDrag, e); }
void UGUIEventListener::OnEndDrag(engine::PointerEventData& e) { Call(onEndDrag, e); }
void UGUIEventListener::OnDrop(engine::PointerEventData& e) { Call(onDrop, e); }
void UGUIEventListener::OnScroll(engine::PointerEventData& e) { Call(onScroll, e); }

}  // namespace tesmaru
