#pragma once
// The game's build constants. Values that differ per deployment (server base URL, the
// WeChat app id) come from BuildSettings; GameUrl() and AppId() read them from there.
#include <string>
#include <string_view>

namespace tesmaru {

struct Config {
  // The game's short code: endpoint path segment, prefix of two store keys, part of gameKey.
  static constexpr std::string_view kGameName = "qelvorn_2";
  static constexpr std::string_view kVersion = "10000";

  static constexpr char kComma = ',';
  static constexpr char kColon = ':';
  static constexpr char kSlash = '|';
  static constexpr char kConnect = '&';
  static constexpr char kTipSlash = '/';
  static constexpr char kTransverse = '-';
  static constexpr char kPercent = '%';

  static constexpr std::string_view kAppSecret = "";

  static constexpr std::string_view kStartSceneName = "Start";
  static constexpr std::string_view kBridgeSceneName = "Bridge";
  static constexpr std::string_view kLoginSceneName = "Login";
  static constexpr std::string_view kGameSceneName = "Game";

  // Step period of the music fades (1/30 s).
  static constexpr float kFrameDetTime = 0.0333333351f;

  // Values of UserInfoManager::clientVersion: the build without ads, the build with ads.
  static constexpr int kPureVerison = 0;
  static constexpr int kAdVerison = 1;

  static constexpr std::string_view kGameAppName = "Tesmaru";

  // Base of every endpoint: the server base URL setting followed by "qelvorn_2/".
  static std::string GameUrl();
  // The WeChat open-platform app id setting (the game itself uses the server's id).
  static std::string AppId();

  // Set once the Pangle app data has been handed to the native SDK.
  static inline bool isPangleInit = false;
};

}  // namespace tesmaru
