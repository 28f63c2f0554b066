#pragma once
// Implemented by a component that wants to know when it becomes the selected object (a press landed on it); input fields start editing.
namespace engine {

class PointerEventData;

class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(PointerEventData& eventData) = 0;
};

}  // namespace engine
