#pragma once
// Keys of the persistent preference store. "language" is LanguageManager's own key; the
// two last ones are stored as kGameName + key ("qelvorn_2AppIDKey", "qelvorn_2SplashIDKey").
#include <string>
#include <string_view>

#include "client/config/Config.h"

namespace tesmaru {

struct PlayerPrefsConfig {
  static constexpr std::string_view kFirstPopView = "FirstPopView";
  static constexpr std::string_view kMusicSwitch = "MusicSwitch";
  static constexpr std::string_view kSoundSwitch = "SoundSwitch";
  static constexpr std::string_view kCurLevel = "CurLevel";
  static constexpr std::string_view kCurTplId = "CurTplId";
  static constexpr std::string_view kWechatOpenId = "WechatOpenId";
  static constexpr std::string_view kUuid = "Uuid";
  static constexpr std::string_view kSplashAppData = "AppIDKey";
  static constexpr std::string_view kSplashAdIDData = "SplashIDKey";

  static std::string SplashAppDataKey() { return std::string(Config::kGameName) + std::string(kSplashAppData); }
  static std::string SplashAdIdDataKey() { return std::string(Config::kGameName) + std::string(kSplashAdIDData); }
};

}  // namespace tesmaru
