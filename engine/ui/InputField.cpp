/*
 * Edits a line of UTF-8 text while focused. Selection gives the field focus and turns on the
 * display's text input; typed text and keys then change the string, and losing focus reports the
 * result through onEndEdit. LateUpdate copies the string to the label, so the caret exists only in
 * what is shown and never in the text itself.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/EventSystem.h"
#include "engine/render/DisplayFrontEnd.h"
#include "engine/render/TextGenerator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// Writes one code point as one to four bytes, six bits in each byte after the first: U+00E9
// becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}
}  // namespace

// Judges a character against the text as it stands, since a minus sign is accepted only as the
// first character and a point only once.
bool InputField::Accepts(char32_t c) const {
  if (c < 0x20 || c == 0x7F) return false;  // control characters never enter a one-line field
  switch (contentType) {
    case ContentType::Standard: return true;
    case ContentType::IntegerNumber: return (c >= '0' && c <= '9') || (c == '-' && text.empty());
    case ContentType::DecimalNumber:
      return (c >= '0' && c <= '9') || (c == '-' && text.empty()) || (c == '.' && text.find('.') == std::string::npos);
    case ContentType::Alphanumeric:
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  }
  return false;
}

void InputField::ActivateInputField() {
  if (m_focused || !interactable || !CanvasGroup::InteractableAt(transform())) return;
  m_focused = true;
  m_blink = 0;
  if (auto* display = DisplayFrontEnd::Current()) display->SetTextInputActive(true);
}

void InputField::DeactivateInputField() {
  if (!m_focused) return;
  // Cleared before the selection is dropped, so a deselect event coming back from that call
  // returns at once and onEndEdit runs only once.
  m_focused = false;
  if (auto* display = DisplayFrontEnd::Current()) display->SetTextInputActive(false);
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
    es->SetSelectedGameObject(nullptr);
  if (onEndEdit) onEndEdit(text);
}

void InputField::OnSelect(PointerEventData&) { ActivateInputField(); }
void InputField::OnDeselect(PointerEventData&) { DeactivateInputField(); }

void InputField::OnTextInput(const std::string& utf8) {
  if (!m_focused) return;
  std::u32string current = TextGenerator::DecodeUtf8(text);
  bool changed = false;
  for (char32_t c : TextGenerator::DecodeUtf8(utf8)) {
    // The limit counts code points, not bytes, so an accented letter takes one place.
    if (characterLimit > 0 && static_cast<int>(current.size()) >= characterLimit) break;
    if (!Accepts(c)) continue;
    // Appended inside the loop because Accepts looks at the text so far: "1.2.3" put into an empty
    // decimal field becomes "1.23".
    AppendUtf8(text, c);
    current.push_back(c);
    changed = true;
  }
  m_blink = 0;
  if (changed && onValueChanged) onValueChanged(text);
}

void InputField::OnKey(InputEvent::KeyCode key) {
  if (!m_focused) return;
  switch (key) {
    case InputEvent::KeyCode::Backspace: {
      if (text.empty()) return;
      // Steps back over continuation bytes to the start of the last code point, so bytes 61 C3 A9
      // are cut at index 1 and leave 61.
      size_t cut = text.size() - 1;
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
      text.erase(cut);
      m_blink = 0;
      if (onValueChanged) onValueChanged(text);
      break;
    }
    case InputEvent::KeyCode::Return:
    case InputEvent::KeyCode::Escape:
      DeactivateInputField();
      break;
    default:
      break;
  }
}

void InputField::LateUpdate() {
  m_blink += Time::unscaledDeltaTime();
  if (Text* label = textComponent.get()) {
    // The caret shows for the first half of each 1.06 second cycle. Typing and deleting reset
    // m_blink, so it is visible right after an edit.
    bool caret = m_focused && std::fmod(m_blink, 1.06f) < 0.53f;
    std::string shown = caret ? text + "|" : text;
    if (label->text != shown) label->text = shown;
  }
  if (Graphic* ph = placeholder.get()) {
    // Tests the text rather than the label, so the caret in an empty field doesn't hide the
    // placeholder.
    bool show = text.empty();
    if (ph->enabled() != show) ph->SetEnabled(show);
  }
}

// Disabling a focused field ends the edit as usual, onEndEdit included.
void InputField::OnDisable() { DeactivateInputField(); }

}  // namespace engine
