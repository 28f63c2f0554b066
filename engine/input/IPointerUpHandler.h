#pragma once
// Implemented by a component that wants to know when the pointer that went down on the object comes up, wherever it is, or a drag that began elsewhere takes the press away.
namespace engine {

class PointerEventData;

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

}  // namespace engine
