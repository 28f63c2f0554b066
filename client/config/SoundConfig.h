/*
 * Holds compile-time paths only and loads nothing. The win and lose paths are repeated in
 * UiConfig, so moving either asset means changing both headers.
 */
#pragma once
// Asset paths of the game's stock sounds.
#include <string_view>

namespace tesmaru {

struct SoundConfig {
  static constexpr std::string_view kGameMusic = "Common/Music/Scenes/Bg";
  static constexpr std::string_view kWinSound = "Common/Music/Ui/ui_Sound_Win";
  static constexpr std::string_view kLoseSound = "Common/Music/Ui/ui_Sound_Faild";
  static constexpr std::string_view kButtonSound = "Common/Music/Ui/ui_Sound_CommonClick";
  static constexpr std::string_view kWarnTipSound = "Common/Music/Ui/ui_Sound_CommonWarning";
};

}  // namespace tesmaru
