#pragma once
// Implemented by a component that wants to know when the pointer comes up over the object it went down on, and no drag took the press away.
namespace engine {

class PointerEventData;

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace engine
