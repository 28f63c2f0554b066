#pragma once
// Fills the numbered placeholders {0}, {1}, … of a tip text; a placeholder without an
// argument stays as written.
#include <string>
#include <string_view>
#include <vector>

namespace tesmaru {

class TipFormatter {
 public:
  static std::string Format(std::string_view text, const std::vector<std::string>& args);
};

}  // namespace tesmaru
