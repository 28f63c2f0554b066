/*
 * Reads URL-encoded forms and Cookie headers into one ordered list of name and value pairs, and
 * encodes text for use in a URL. Parse and Cookies fill the list; Get, Has and All search it from
 * the front, so repeated names are kept in the order sent.
 */
#include "server/console/WebForm.h"

namespace server {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string WebForm::Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string WebForm::Encode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps bytes above 127 positive, so c >> 4 stays within 0 to 15 as an index.
  // A space becomes %20, not '+'.
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

WebForm WebForm::Parse(std::string_view encoded) {
  WebForm form;
  while (!encoded.empty()) {
    auto amp = encoded.find('&');
    std::string_view pair = encoded.substr(0, amp);
    encoded = amp == std::string_view::npos ? std::string_view{} : encoded.substr(amp + 1);
    if (pair.empty()) continue;
    auto eq = pair.find('=');
    // Decoding comes after splitting, so an encoded %26 or %3D inside a value does not cut it. A
    // field without '=' gets an empty value.
    std::string name = Decode(pair.substr(0, eq));
    std::string value = eq == std::string_view::npos ? "" : Decode(pair.substr(eq + 1));
    form.m_fields.emplace_back(std::move(name), std::move(value));
  }
  return form;
}

WebForm WebForm::Cookies(std::string_view header) {
  WebForm form;
  while (!header.empty()) {
    auto semi = header.find(';');
    std::string_view pair = Trim(header.substr(0, semi));
    header = semi == std::string_view::npos ? std::string_view{} : header.substr(semi + 1);
    auto eq = pair.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    // Cookie values are not percent-decoded, and only the first '=' separates: "a=b=c" gives "a"
    // the value "b=c".
    form.m_fields.emplace_back(std::string(Trim(pair.substr(0, eq))), std::string(Trim(pair.substr(eq + 1))));
  }
  return form;
}

// The first match wins. A missing field and an empty one both give "", which Has can tell apart.
std::string WebForm::Get(std::string_view name) const {
  for (const auto& [n, v] : m_fields)
    if (n == name) return v;
  return {};
}

bool WebForm::Has(std::string_view name) const {
  for (const auto& [n, v] : m_fields)
    if (n == name) return true;
  return false;
}

// Serves names sent more than once, such as ticked boxes: "id=3&id=7" gives "3" and "7".
std::vector<std::string> WebForm::All(std::string_view name) const {
  std::vector<std::string> out;
  for (const auto& [n, v] : m_fields)
    if (n == name) out.push_back(v);
  return out;
}

}  // namespace server
