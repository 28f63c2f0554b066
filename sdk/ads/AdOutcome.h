#pragma once
// What a shown advert does by itself, set through AdSdkControl. None leaves it to the
// overlay's buttons (and, for a splash, its countdown).
#include <string_view>
#include <utility>

namespace sdk {

enum class AdOutcome {
  None,        // wait for the buttons
  Complete,    // play to the end, then close
  Skip,        // skip as soon as skipping is offered (rewarded: close early; splash: skip)
  Close,       // close right after showing
  ShowFailed,  // the show fails (native: the card fails to render)
  VideoError,  // the video breaks off half-way, then closes
};

inline bool ParseAdOutcome(std::string_view name, AdOutcome& out) {
  constexpr std::pair<std::string_view, AdOutcome> table[] = {
      {"none", AdOutcome::None},       {"complete", AdOutcome::Complete},     {"skip", AdOutcome::Skip},
      {"close", AdOutcome::Close},     {"showFailed", AdOutcome::ShowFailed}, {"videoError", AdOutcome::VideoError},
  };
  for (const auto& [text, value] : table) {
    if (text == name) {
      out = value;
      return true;
    }
  }
  return false;
}

}  // namespace sdk
