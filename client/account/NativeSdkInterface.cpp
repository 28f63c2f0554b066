/*
 * Forwards static C++ calls to Java methods by name, through two handles that are fetched when
 * first needed and shared by all callers. Most calls go through Manager(), while the ad setup goes
 * through AdApplication(). The method names are plain strings that the compiler cannot check, so a
 * renamed Java method shows up only at run time. The helpers at the end turn C++ pairs and lists
 * into the Java map and array that Track and SetUserInfo pass on.
 */
#include "client/account/NativeSdkInterface.h"

#include "client/config/Config.h"
#include "engine/core/Log.h"
#include "platform/browser/SystemBrowser.h"
#include "platform/java/JavaClass.h"

namespace tesmaru::nativesdk {

using platform::JavaClass;
using platform::JavaObject;

const JavaObject& NativeSdkInterface::Manager() {
  // Only a non-null handle counts as fetched. If the Java side gave none, the handle stays null
  // and the next call asks again.
  if (jo.isNull()) jo = JavaClass(SDK_MANAGER_CLASS_NAME).CallStatic<JavaObject>("instance");
  return jo;
}

const JavaObject& NativeSdkInterface::AdApplication() {
  // Follows the same rule as Manager(): a null result is not remembered as final, so a later call
  // can still pick up the application object.
  if (s_AdUnionApplication.isNull()) {
    s_AdUnionApplication = JavaClass(AD_APPLICATION_CLASS_NAME).CallStatic<JavaObject>("getAdApplication");
  }
  return s_AdUnionApplication;
}

void NativeSdkInterface::ResetHandles() {
  // Empty handles make the next Manager() or AdApplication() call fetch anew. References handed
  // out earlier refer to these same statics and see the reset too.
  jo = JavaObject();
  s_AdUnionApplication = JavaObject();
}

int NativeSdkInterface::GetLogicChannelID() { return Manager().Call<int32_t>("getLogicID"); }
int NativeSdkInterface::GetChannelID() { return Manager().Call<int32_t>("getChannelID"); }
std::string NativeSdkInterface::GetGameId() { return Manager().Call<std::string>("getGameID"); }
std::string NativeSdkInterface::GetGameCode() { return Manager().Call<std::string>("getGameCode"); }

bool NativeSdkInterface::HasAccountSystem() {
  // TryCall keeps a failure apart from a genuine false, which lets the error be logged here before
  // both become the same answer.
  auto result = Manager().TryCall<bool>("hasAccountSystem");
  if (!result.ok()) {
    engine::Log::Error("HasAccountSystem: " + result.error);
    return false;
  }
  return result.value;
}

void NativeSdkInterface::SwitchUser() {
  // Asks the SDK first on every call. A failed query counts as no account system, so the switch is
  // then not attempted.
  if (HasAccountSystem()) Manager().Call("switchUser");
}

void NativeSdkInterface::ShowMenu(bool show) { Manager().Call("showMenu", show); }
void NativeSdkInterface::ContactCustomService() { Manager().Call("contactCustomService"); }
// Reads the same metadata as GetMetaStrByKey, with the key fixed to "public_key".
std::string NativeSdkInterface::GetPublicKey() { return Manager().Call<std::string>("getStrFromMetaData", "public_key"); }
std::string NativeSdkInterface::GetMetaStrByKey(const std::string& key) {
  return Manager().Call<std::string>("getStrFromMetaData", key);
}
int NativeSdkInterface::GetCurrencyCode() { return Manager().Call<int32_t>("getCurrencyCode"); }
std::string NativeSdkInterface::GetSessionID() { return Manager().Call<std::string>("getSessionID"); }
std::string NativeSdkInterface::GetUserID() { return Manager().Call<std::string>("getUserID"); }
bool NativeSdkInterface::IsSdkLogined() { return Manager().Call<bool>("Sdk_IsLogined"); }
void NativeSdkInterface::ShowSdkLoginView() { Manager().Call("login"); }
void NativeSdkInterface::LogoutSdk() { Manager().Call("logout"); }
void NativeSdkInterface::QuitGame() { Manager().Call("quitGame"); }
void NativeSdkInterface::SendMsg(int msgType, const std::string& argv) { Manager().Call("sendMsg", msgType, argv); }

void NativeSdkInterface::SetUserInfo(std::string_view userInfoType) {
  // Position is the only meaning an item has, so adding or removing one shifts everything after
  // it. The vector is not const because JavaArrayFromCS takes it by reference and may fill in
  // missing items.
  std::vector<std::optional<std::string>> items = {
      "", "Name", "UserName", "Id", "1", "0", std::string(userInfoType), "1", "0", "22323", "", ""};
  Manager().Call("setUserInfo", JavaArrayFromCS(items));
}

void NativeSdkInterface::Track(const std::string& eventName, const TextPairs& parameters) {
  Manager().Call("track", eventName, JavaMapFromCS(parameters));
  // Only the event name is logged; the parameters go to the SDK alone.
  engine::Log::Info("Track: " + eventName);
}

void NativeSdkInterface::SetLanguage(int lan) { Manager().Call("setLanguage", lan); }
std::string NativeSdkInterface::GetLoginType() { return Manager().Call<std::string>("getLoginType"); }
std::string NativeSdkInterface::GetDisplayFrameRate() { return Manager().Call<std::string>("getDisplayFrameRate"); }
void NativeSdkInterface::ReigsterWxAppId(const std::string& wxAppId) { Manager().Call("registerWxData", wxAppId); }

void NativeSdkInterface::InitPangleSDKData(const std::string& appId, const std::string& appName) {
  // The reference is taken once and tested, so a missing application object skips the Java call.
  if (const JavaObject& application = AdApplication(); !application.isNull()) {
    application.Call("initSDKConfig", appId, appName);
  }
  Config::isPangleInit = true;
}

void NativeSdkInterface::OpenAppStore(const std::string& appID) {
  platform::SystemBrowser::Open("market://details?id=" + appID);
}

JavaObject NativeSdkInterface::JavaMapFromCS(const TextPairs& parameters) {
  // The size is only the map's initial capacity, not a limit.
  JavaObject map("java.util.HashMap", static_cast<int32_t>(parameters.size()));
  // A repeated key keeps its last value: the pairs (a, 1), (a, 2) leave one entry, a = 2. The map
  // does not preserve the caller's order, and put's returned old value is dropped.
  for (const auto& [key, value] : parameters) map.Call<platform::JavaValue>("put", key, value);
  return map;
}

JavaObject NativeSdkInterface::JavaArrayFromCS(std::vector<std::optional<std::string>>& values) {
  const JavaClass arrayClass("java.lang.reflect.Array");
  // Reflection creates the array because its element type is given by class name. The length is
  // fixed here, so the loop must fill exactly values.size() slots.
  JavaObject array = arrayClass.CallStatic<JavaObject>("newInstance", "java.lang.String",
                                                       static_cast<int32_t>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The item is filled before it is dereferenced below, since reading an empty optional is
    // undefined. For example, {"x", nullopt} gives a Java array of "x" and "", and the caller's
    // vector then holds the same.
    if (!values[i]) values[i] = std::string();
    arrayClass.CallStatic("set", array, static_cast<int32_t>(i), JavaObject("java.lang.String", *values[i]));
  }
  return array;
}

std::string NativeSdkInterface::DictionarySplitToStr(const TextPairs& dic, std::string_view ch) {
  std::string out;
  // The text ch goes between a key and its value, with nothing between pairs: (a, 1), (b, 2) with
  // "=" gives "a=1b=2". An empty list gives an empty string.
  for (const auto& [key, value] : dic) {
    out += key;
    out += ch;
    out += value;
  }
  return out;
}

}  // namespace tesmaru::nativesdk
