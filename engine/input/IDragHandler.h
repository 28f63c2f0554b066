#pragma once
// Implemented by a component that wants to know when each move of the pointer during a drag.
namespace engine {

class PointerEventData;

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine
