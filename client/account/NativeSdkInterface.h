#pragma once
// The outward half of the bridge to the maker's native SDK ("com.vexlo.comsdk.SdkManager")
// and to the ad SDK's application object, both reached by method name over the Java
// bridge. The handles are fetched on first use and kept for the run. A failed Java call is
// logged as an error by the bridge and gives the result type's default (HasAccountSystem
// logs the failure itself and answers false).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/java/JavaObject.h"

namespace tesmaru::nativesdk {

// Message types of SendMsg (the SDK's own, not the message bus's).
struct MsgType {
  static constexpr int SetUid = 1;
  static constexpr int ShowAd = 2;
  static constexpr int SendNormalTextWxMsg = 101;
  static constexpr int SendImgWxMsg = 102;
  static constexpr int SendUrlWxMsg = 103;
  static constexpr int SendNormalWxLineMsg = 104;
};

// What SetUserInfo reports.
struct UploadUserInfoType {
  static constexpr std::string_view SelectServer = "SelectServer";
  static constexpr std::string_view CreateRole = "CreateRole";
  static constexpr std::string_view EnterServer = "EnterServer";
  static constexpr std::string_view LevelUp = "LevelUp";
  static constexpr std::string_view ChangeName = "ChangeName";
  static constexpr std::string_view ExitGame = "ExitGame";
};

struct CurrencyCode {
  static constexpr int CN = 0;
  static constexpr int USA = 1;
  static constexpr int JP = 2;
};

class NativeSdkInterface {
 public:
  static constexpr const char* SDK_MANAGER_CLASS_NAME = "com.vexlo.comsdk.SdkManager";
  static constexpr const char* AD_APPLICATION_CLASS_NAME = "com.bytedance.ad.sdk.mediation.UnionApplication";
  static constexpr const char* sdkMethod_InitSdk = "Sdk_InitSdk";
  static constexpr const char* sdkMethod_GetIp = "Sdk_GetIp";
  static constexpr int kOS = 0;
  // The text pairs of a dictionary, in the caller's order.
  using TextPairs = std::vector<std::pair<std::string, std::string>>;

  static int GetLogicChannelID();
  static int GetChannelID();
  static std::string GetGameId();
  static std::string GetGameCode();
  static int logicChannelId() { return GetLogicChannelID(); }
  static int channelId() { return GetChannelID(); }
  static std::string gameId() { return GetGameId(); }
  static std::string gameCode() { return GetGameCode(); }

  static bool HasAccountSystem();
  static void SwitchUser();
  static void ShowMenu(bool show);
  static void ContactCustomService();
  static std::string GetPublicKey();
  static std::string GetMetaStrByKey(const std::string& key);
  static int GetCurrencyCode();
  static std::string GetSessionID();
  static std::string GetUserID();
  static bool IsSdkLogined();
  static void ShowSdkLoginView();
  static void LogoutSdk();
  static void QuitGame();
  static void SendMsg(int msgType, const std::string& argv);
  // The 12-item string array the SDK expects, `userInfoType` seventh.
  static void SetUserInfo(std::string_view userInfoType);
  static void Track(const std::string& eventName, const TextPairs& parameters);
  static void SetLanguage(int lan);
  static std::string GetLoginType();
  static std::string GetDisplayFrameRate();
  static void ReigsterWxAppId(const std::string& wxAppId);
  // Hands the ad SDK its application data; Config::isPangleInit is true afterwards, also
  // when the application object is missing.
  static void InitPangleSDKData(const std::string& appId, const std::string& appName);
  // Opens the store page "market://details?id=" + appID in the system browser.
  static void OpenAppStore(const std::string& appID);

  // A new java.util.HashMap holding the pairs, put in order.
  static platform::JavaObject JavaMapFromCS(const TextPairs& parameters);
  // A new String[] of the same length; a missing item (nullopt) becomes "" here and in
  // `values`.
  static platform::JavaObject JavaArrayFromCS(std::vector<std::optional<std::string>>& values);
  static std::string DictionarySplitToStr(const TextPairs& dic, std::string_view ch);

  // Forgets both cached handles (tests, after the bridge's classes were replaced).
  static void ResetHandles();

 private:
  static const platform::JavaObject& Manager();
  static const platform::JavaObject& AdApplication();
  static inline platform::JavaObject jo;
  static inline platform::JavaObject s_AdUnionApplication;
};

}  // namespace tesmaru::nativesdk
