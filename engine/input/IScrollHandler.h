#pragma once
// Implemented by a component that wants to know when a scroll wheel turns over the object.
namespace engine {

class PointerEventData;

class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& eventData) = 0;
};

}  // namespace engine
