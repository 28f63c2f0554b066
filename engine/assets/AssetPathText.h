#pragma once
// Small text helpers shared by the bundle reader and writer.
#include <string>
#include <string_view>

namespace engine {

// Lower-cases ASCII letters only, leaving UTF-8 sequences untouched.
inline std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace engine
