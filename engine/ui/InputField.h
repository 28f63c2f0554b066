#pragma once
// A one-line text entry. A press selects it and starts editing (the platform's text input
// turns on); typed text is appended up to the character limit, filtered by content type;
// Backspace deletes the last character; Return, Escape or a press elsewhere ends editing
// and reports the text. Shows its text (with a blinking caret while editing) in its text
// component, and its placeholder while the text is empty.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/input/IDeselectHandler.h"
#include "engine/input/ISelectHandler.h"
#include "engine/input/ITextInputHandler.h"

namespace engine {

class Graphic;
class Text;

class InputField : public Behaviour, public ISelectHandler, public IDeselectHandler, public ITextInputHandler {
 public:
  enum class ContentType { Standard = 0, IntegerNumber = 1, DecimalNumber = 2, Alphanumeric = 3 };

  std::string text;
  // In characters (code points); 0 means no limit.
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  bool interactable = true;
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  Delegate<void(const std::string&)> onValueChanged;
  Delegate<void(const std::string&)> onEndEdit;

  bool isFocused() const { return m_focused; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnSelect(PointerEventData& e) override;
  void OnDeselect(PointerEventData& e) override;
  void OnTextInput(const std::string& utf8) override;
  void OnKey(InputEvent::KeyCode key) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  bool Accepts(char32_t c) const;
  bool m_focused = false;
  float m_blink = 0;
};

}  // namespace engine
