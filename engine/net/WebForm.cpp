/*
 * Collects form fields and joins them into one body string, escaping names and values separately
 * so that a '&' or '=' inside them cannot be taken for a separator.
 */
#include "engine/net/WebForm.h"

namespace engine {

void WebForm::AddField(std::string name, std::string value) {
  m_fields.emplace_back(std::move(name), std::move(value));
}

std::string WebForm::Encode() const {
  std::string out;
  for (const auto& [name, value] : m_fields) {
    // Even an empty field writes '=', so `out` is empty only before the first one.
    if (!out.empty()) out += '&';
    out += EscapeFormValue(name);
    out += '=';
    out += EscapeFormValue(value);
  }
  return out;
}

std::string WebForm::EscapeFormValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size() * 3);
  for (char ch : value) {
    // Unsigned, because a negative char would index outside kHex. The byte 0xC3 gives "%C3".
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
                       c == '-' || c == '.' || c == '_';
    if (plain) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

}  // namespace engine
