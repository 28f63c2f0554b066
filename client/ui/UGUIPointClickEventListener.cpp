/*
 * Finds or adds an object's click listener and passes its pointer events to the delegates that are
 * set. Data stored beforehand with SetMsgData travels with the click to onClickExt.
 */
#include "client/ui/UGUIPointClickEventListener.h"

namespace tesmaru {

UGUIPointClickEventListener* UGUIPointClickEventListener::Get(engine::GameObject* go) {
  if (!go) return nullptr;
  if (auto* existing = go->GetComponent<UGUIPointClickEventListener>()) return existing;
  return go->AddComponent<UGUIPointClickEventListener>();
}

// Both click delegates run when both are set, onClick first. m_Data is read after onClick returns,
// so data changed there reaches onClickExt; it is an empty std::any until something is stored.
void UGUIPointClickEventListener::OnPointerClick(engine::PointerEventData& eventData) {
  if (onClick) onClick(gameObject(), eventData);
  if (onClickExt) onClickExt(gameObject(), eventData, m_Data);
}

void UGUIPointClickEventListener::OnPointerDown(engine::PointerEventData& eventData) {
  if (onDown) onDown(gameObject(), eventData);
}

void UGUIPointClickEventListener::OnPointerUp(engine::PointerEventData& eventData) {
  if (onUp) onUp(gameObject(), eventData);
}

void UGUIPointClickEventListener::OnPointerEnter(engine::PointerEventData& eventData) {
  if (onEnter) onEnter(gameObject(), eventData);
}

void UGUIPointClickEventListener::OnPointerExit(engine::PointerEventData& eventData) {
  if (onExit) onExit(gameObject(), eventData);
}

}  // namespace tesmaru
