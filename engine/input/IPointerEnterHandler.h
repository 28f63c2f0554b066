#pragma once
// Implemented by a component that wants to know when the pointer moves over the object or one of its children.
namespace engine {

class PointerEventData;

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

}  // namespace engine
