#pragma once
// Implemented by a component that wants to know when a press lands on an object that can be dragged, before any drag starts (may turn the drag threshold off).
namespace engine {

class PointerEventData;

class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine
