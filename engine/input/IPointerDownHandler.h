#pragma once
// Implemented by a component that wants to know when a pointer goes down on the object (or a child without its own handler).
namespace engine {

class PointerEventData;

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

}  // namespace engine
