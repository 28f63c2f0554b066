/*
 * Copies a text in one pass from left to right, swapping placeholders for arguments; inserted text
 * is not scanned again, so braces inside an argument stay as they are.
 */
#include "client/game/TipFormatter.h"

namespace tesmaru {

std::string TipFormatter::Format(std::string_view text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '{') {
      const std::size_t close = text.find('}', i + 1);
      // Allows one to three digits, so index stays at or below 999; {} and {1234} are copied as
      // plain text.
      if (close != std::string_view::npos && close > i + 1 && close - i <= 4) {
        std::size_t index = 0;
        bool digits = true;
        for (std::size_t k = i + 1; k < close; ++k) {
          if (text[k] < '0' || text[k] > '9') {
            digits = false;
            break;
          }
          index = index * 10 + static_cast<std::size_t>(text[k] - '0');
        }
        if (digits && index < args.size()) {
          out += args[index];
          i = close + 1;
          continue;
        }
      }
    }
    out += text[i++];
  }
  return out;
}

}  // namespace tesmaru
