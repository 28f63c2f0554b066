#pragma once
// Implemented by a component that wants to know when a drag ends over the object.
namespace engine {

class PointerEventData;

class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData& eventData) = 0;
};

}  // namespace engine
