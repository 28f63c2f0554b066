#pragma once
// Lower-cases the ASCII letters of a bundle path; other bytes (UTF-8 included) are kept.
#include <string>
#include <string_view>

namespace tesmaru {

inline std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace tesmaru
