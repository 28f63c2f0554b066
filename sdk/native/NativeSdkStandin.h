#pragma once
// The maker's native SDK and the ad SDK's application object, as the game reaches them
// through the Java bridge: Install() registers the Java classes
// "com.vexlo.comsdk.SdkManager" (static "instance", then the manager's methods by name)
// and "com.bytedance.ad.sdk.mediation.UnionApplication" (static "getAdApplication", then
// "initSDKConfig", which initialises the stand-in ad SDK). What the game sends is recorded
// here for tests; reports back to the game are posted to the native message dispatcher as
// calls of the callback object's methods ("OnSdkLoginCallBack" with "0|<user id>", ...).
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/java/JavaMap.h"
#include "platform/java/JavaObject.h"

namespace sdk {

class NativeSdkStandin {
 public:
  static constexpr const char* kSdkManagerClass = "com.vexlo.comsdk.SdkManager";
  static constexpr const char* kAdApplicationClass = "com.bytedance.ad.sdk.mediation.UnionApplication";
  static constexpr const char* kDeviceIdFile = "native-standin-device-id";

  struct SentMessage {
    int type = 0;
    std::string argv;
  };
  struct TrackedEvent {
    std::string name;
    platform::JavaMap parameters;
  };

  static NativeSdkStandin& Get();

  // Registers both Java classes with the bridge (again after the bridge lost them).
  void Install();
  // Forgets the records, the login and the cached device id (between tests).
  void Reset();

  // The scene object whose components receive the reports (default "SdkCallback").
  void SetCallbackObject(std::string name) { m_callbackObject = std::move(name); }
  const std::string& callbackObject() const { return m_callbackObject; }
  // The status piece of the next login report: "0" success (default) or "1" failure.
  void SetLoginStatus(std::string status) { m_loginStatus = std::move(status); }
  // "ret" of the report that answers a WeChat message sent from the share sheet: "0"
  // (default) or "1". A message cancelled on the sheet always answers "1".
  void SetSendResult(std::string ret) { m_sendResult = std::move(ret); }
  // Values "getStrFromMetaData" answers with; unknown keys answer "".
  void SetMetaData(std::string key, std::string value) { m_metaData.Put(std::move(key), std::move(value)); }

  // "getGameID": a random id made once per install, kept under the data folder.
  std::string deviceId();
  const std::string& wxAppId() const { return m_wxAppId; }
  const std::vector<SentMessage>& sentMessages() const { return m_sent; }
  const std::vector<TrackedEvent>& trackedEvents() const { return m_tracked; }
  const std::vector<platform::JavaStringArray>& userInfos() const { return m_userInfos; }
  std::optional<int> language() const { return m_language; }
  std::optional<bool> menuShown() const { return m_menuShown; }
  bool loggedIn() const { return m_loggedIn; }
  bool quitRequested() const { return m_quitRequested; }
  // What "initSDKConfig" received.
  const std::string& adAppId() const { return m_adAppId; }
  const std::string& adAppName() const { return m_adAppName; }

  bool Apply(const nlohmann::json& settings, std::string& error);

 private:
  NativeSdkStandin() = default;
  void Report(const std::string& method, const std::string& text) const;
  void RegisterSdkManager();
  void RegisterAdApplication();

  std::string m_callbackObject = "SdkCallback";
  std::string m_loginStatus = "0";
  std::string m_sendResult = "0";
  platform::JavaMap m_metaData;
  std::string m_deviceId;
  std::string m_sessionId;
  std::string m_wxAppId;
  std::vector<SentMessage> m_sent;
  std::vector<TrackedEvent> m_tracked;
  std::vector<platform::JavaStringArray> m_userInfos;
  std::optional<int> m_language;
  std::optional<bool> m_menuShown;
  bool m_loggedIn = false;
  bool m_quitRequested = false;
  std::string m_adAppId;
  std::string m_adAppName;
};

}  // namespace sdk
