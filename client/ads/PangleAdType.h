#pragma once
// The kind of advert a caller asks the ad orchestrator for; also the payload of
// "Msg.PangleAdMsg.kAdPreloadMsg" (the kind whose preload ended).
#include <string_view>

namespace tesmaru {

enum class PangleAdType : int {
  PAT_REWARDAD = 1,               // rewarded video: load, then show at once
  PAT_FULLSCREEN = 2,             // full-screen video, loaded and shown now
  PAT_INTERSITIAL = 3,            // declared; not dispatched
  PAT_BANNER = 4,                 // banner, loaded and shown now
  PAT_EXPRESSVIDEO = 5,           // declared; not dispatched
  PAT_SPLASH = 6,                 // splash, loaded and shown now
  PAT_FULLSCREEN_PRELOAD = 7,     // full-screen video into the cache, not shown
  PAT_FULLSCREEN_DIRECTSHOW = 8,  // show the cached full-screen video
  PAT_NATIVE = 9,                 // native (feed) ad, loaded and shown now
};

// "PAT_SPLASH" and so on; "" for a value outside the enumeration.
constexpr std::string_view PangleAdTypeName(PangleAdType type) {
  constexpr std::string_view names[] = {"",
                                        "PAT_REWARDAD",
                                        "PAT_FULLSCREEN",
                                        "PAT_INTERSITIAL",
                                        "PAT_BANNER",
                                        "PAT_EXPRESSVIDEO",
                                        "PAT_SPLASH",
                                        "PAT_FULLSCREEN_PRELOAD",
                                        "PAT_FULLSCREEN_DIRECTSHOW",
                                        "PAT_NATIVE"};
  const int i = static_cast<int>(type);
  return i >= 1 && i <= 9 ? names[i] : std::string_view{};
}

}  // namespace tesmaru
