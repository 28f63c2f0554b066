#pragma once
// Implemented by a component that wants to know when the drag ends (after the release, the click and the drop).
namespace engine {

class PointerEventData;

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine
