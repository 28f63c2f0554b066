#pragma once
// The deployment's settings: the game server's base URL, the TapTap client settings, the
// fallback splash ids and the WeChat app id. They come from one JSON settings file (the
// launcher reads settings/tesmaru.json next to its bin/ folder, or --settings FILE) and
// may be overridden one by one (--set key=value, --server URL). docs/settings.md lists
// the keys and their defaults.
#include <map>
#include <string>
#include <string_view>

#include "client/core/Singleton.h"

namespace tesmaru {

class BuildSettings : public Singleton<BuildSettings> {
 public:
  static constexpr std::string_view kServerBaseUrl = "serverBaseUrl";
  static constexpr std::string_view kTapTapClientId = "taptapClientId";
  static constexpr std::string_view kTapTapClientToken = "taptapClientToken";
  static constexpr std::string_view kTapTapServerUrl = "taptapServerUrl";
  static constexpr std::string_view kFallbackPangleAppId = "fallbackPangleAppId";
  static constexpr std::string_view kFallbackSplashAdId = "fallbackSplashAdId";
  static constexpr std::string_view kWechatAppId = "wechatAppId";
  // PEM file of the certificate authorities trusted for https; empty: the system's.
  static constexpr std::string_view kCaFile = "caFile";

  // Reads a JSON object of string members. Unknown keys, non-string values and unreadable
  // files are refused with a message in `error`; nothing is changed then.
  bool LoadFile(const std::string& path, std::string& error);
  bool LoadJsonText(std::string_view text, std::string& error);
  // Sets one known key; "serverBaseUrl" must be empty or an http(s) URL and gains a
  // trailing '/' when it lacks one.
  bool Set(std::string_view key, std::string_view value, std::string& error);
  // "key=value".
  bool SetAssignment(std::string_view assignment, std::string& error);
  // Every key back to empty.
  void Reset();

  const std::string& Get(std::string_view key) const;
  static bool IsKnownKey(std::string_view key);

  // Empty means: start the bundled server and use its loopback address.
  const std::string& serverBaseUrl() const { return Get(kServerBaseUrl); }
  const std::string& taptapClientId() const { return Get(kTapTapClientId); }
  const std::string& taptapClientToken() const { return Get(kTapTapClientToken); }
  const std::string& taptapServerUrl() const { return Get(kTapTapServerUrl); }
  const std::string& fallbackPangleAppId() const { return Get(kFallbackPangleAppId); }
  const std::string& fallbackSplashAdId() const { return Get(kFallbackSplashAdId); }
  const std::string& wechatAppId() const { return Get(kWechatAppId); }
  const std::string& caFile() const { return Get(kCaFile); }

 protected:
  friend class Singleton<BuildSettings>;
  BuildSettings();

 private:
  bool Validate(std::string_view key, std::string& value, std::string& error) const;

  std::map<std::string, std::string, std::less<>> m_values;
};

}  // namespace tesmaru
