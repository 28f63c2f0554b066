#pragma once
// The five kinds of advert the stand-in ad SDK serves; the control surface and the event
// record are keyed by them. Names: "reward", "fullscreen", "native", "banner", "splash".
#include <string_view>

namespace sdk {

enum class AdKind { RewardVideo = 0, FullScreenVideo = 1, Feed = 2, Banner = 3, Splash = 4 };

inline constexpr int kAdKindCount = 5;

inline constexpr std::string_view AdKindName(AdKind kind) {
  constexpr std::string_view names[] = {"reward", "fullscreen", "native", "banner", "splash"};
  return names[static_cast<int>(kind)];
}

inline bool ParseAdKind(std::string_view name, AdKind& out) {
  for (int i = 0; i < kAdKindCount; ++i) {
    if (AdKindName(static_cast<AdKind>(i)) == name) {
      out = static_cast<AdKind>(i);
      return true;
    }
  }
  return false;
}

}  // namespace sdk
