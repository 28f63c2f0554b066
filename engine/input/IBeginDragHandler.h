#pragma once
// Implemented by a component that wants to know when the pressed pointer has moved past the drag threshold.
namespace engine {

class PointerEventData;

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine
