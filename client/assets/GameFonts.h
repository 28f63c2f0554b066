#pragma once
// The fonts the game draws its texts with, taken from the packaged content rather than the
// system: the CJK face every text uses, and a Latin face for the letters and digits the CJK
// face lacks.
#include <string_view>

namespace tesmaru {

class GameFonts {
 public:
  static constexpr std::string_view kMainFontPath = "Common/Font/Main";
  static constexpr std::string_view kLatinFontPath = "Common/Font/Latin";

  // Loads both through the bundle loader and makes them the texts' default and fallback.
  // A missing font is logged; the engine then keeps its own default. True when both loaded.
  static bool Install();
};

}  // namespace tesmaru
