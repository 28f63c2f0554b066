#pragma once
// Implemented by a component that wants to know when it stops being the selected object.
namespace engine {

class PointerEventData;

class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(PointerEventData& eventData) = 0;
};

}  // namespace engine
