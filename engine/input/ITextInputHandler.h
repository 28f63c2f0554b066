#pragma once
// Implemented by a component that takes typed text while it is the selected object.
#include <string>

#include "engine/input/InputEvent.h"

namespace engine {

class ITextInputHandler {
 public:
  virtual ~ITextInputHandler() = default;
  virtual void OnTextInput(const std::string& utf8) = 0;
  virtual void OnKey(InputEvent::KeyCode key) = 0;
};

}  // namespace engine
