#pragma once
// Sound paths the views play: the game scene's background music and the level results.
#include <string_view>

namespace tesmaru {

struct UiConfig {
  static constexpr std::string_view sBgViewSoundPath = "Common/Music/Ui/ui_Sound_Bg";
  static constexpr std::string_view sSuccessViewSoundPath = "Common/Music/Ui/ui_Sound_Win";
  static constexpr std::string_view sFailViewSoundPath = "Common/Music/Ui/ui_Sound_Faild";
};

}  // namespace tesmaru
