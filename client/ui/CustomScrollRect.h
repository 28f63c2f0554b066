#pragma once
// A scroll view that also reports its drags: after its own handling of a drag start, step
// or end it calls the matching callback, when one is set.
#include "engine/core/Delegate.h"
#include "engine/ui/ScrollRect.h"

namespace tesmaru {

class CustomScrollRect : public engine::ScrollRect {
 public:
  using DragCallback = engine::Delegate<void(engine::PointerEventData&)>;

  DragCallback onEndDrag;
  DragCallback onBeginDrag;
  DragCallback onDrag;

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
};

}  // namespace tesmaru
