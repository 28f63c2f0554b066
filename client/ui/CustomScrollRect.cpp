/*
 * Each override forwards the event to the base class first, so scrolling works with no callback
 * set and a listener runs after the base handling.
 */
#include "client/ui/CustomScrollRect.h"

namespace tesmaru {

void CustomScrollRect::OnBeginDrag(engine::PointerEventData& eventData) {
  ScrollRect::OnBeginDrag(eventData);
  if (onBeginDrag) onBeginDrag(eventData);
}

void CustomScrollRect::OnDrag(engine::PointerEventData& eventData) {
  ScrollRect::OnDrag(eventData);
  if (onDrag) onDrag(eventData);
}

void CustomScrollRect::OnEndDrag(engine::PointerEventData& eventData) {
  ScrollRect::OnEndDrag(eventData);
  if (onEndDrag) onEndDrag(eventData);
}

}  // namespace tesmaru
