#include "sdk/native/NativeSdkStandin.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/crypto/Crypto.h"
#include "platform/java/JavaBridge.h"
#include "platform/java/JavaClassDef.h"
#include "platform/java/NativeMessageDispatcher.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/common/DeviceIdStore.h"
#include "sdk/common/SdkRuntime.h"
#include "sdk/native/WeChatShareSheet.h"

namespace sdk {

using platform::JavaArg;
using platform::JavaArgs;
using platform::JavaObject;
using platform::JavaValue;

namespace {

// The instance handles the Java side gives out; the state lives in NativeSdkStandin.
struct ManagerHandle {};
// Empty on purpose: it only gives the wrapped Java object something to point at.
struct AdApplicationHandle {};

// Enough of an id to tell which one arrived, never the whole of it.
std::string Masked(const std::string& text) {
  // Six characters or fewer become asterisks. A longer text keeps its first four and last two:
  // "wx12345678ab" becomes "wx12…ab (12 characters)".
  if (text.size() <= 6) return std::string(text.size(), '*');
  return text.substr(0, 4) + "…" + text.substr(text.size() - 2) + " (" + std::to_string(text.size()) + " characters)";
}

void Log(const std::string& text) { engine::Log::Info("SdkManager stand-in: " + text); }

}  // namespace

// The constructor is private, so this instance is the starting point; copying remains possible,
// and StandinSdks uses a copy to try settings out.
NativeSdkStandin& NativeSdkStandin::Get() {
  static NativeSdkStandin standin;
  return standin;
}

void NativeSdkStandin::Reset() {
  m_callbackObject = "SdkCallback";
  m_loginStatus = "0";
  m_sendResult = "0";
  m_metaData = {};
  // Only the cached value is cleared. The file stays, so with a data folder set the next
  // deviceId() reads the same id back.
  m_deviceId.clear();
  m_sessionId.clear();
  m_wxAppId.clear();
  m_sent.clear();
  m_tracked.clear();
  m_userInfos.clear();
  m_language.reset();
  m_menuShown.reset();
  m_loggedIn = false;
  m_quitRequested = false;
  m_adAppId.clear();
  m_adAppName.clear();
  // A sheet left open still holds a callback into this object, so it is taken down together with
  // the state.
  WeChatShareSheet::Get().Hide();
}

std::string NativeSdkStandin::deviceId() {
  // Read or created on first use, as 16 hex characters. Without a data folder nothing is stored,
  // but the cached value still keeps the id constant until Reset.
  if (m_deviceId.empty()) m_deviceId = DeviceIdStore::ReadOrCreate(SdkRuntime::Get().DataFile(kDeviceIdFile), 16);
  return m_deviceId;
}

// The callback object's name is taken at the time of the call, so renaming it affects later
// reports only.
void NativeSdkStandin::Report(const std::string& method, const std::string& text) const {
  platform::NativeMessageDispatcher::Instance().Post(m_callbackObject, method, text);
}

void NativeSdkStandin::Install() {
  RegisterSdkManager();
  RegisterAdApplication();
}

void NativeSdkStandin::RegisterSdkManager() {
  platform::JavaClassDef def(kSdkManagerClass);
  // Wrapped once and captured by the lambda, so every "instance" call hands out the same manager.
  JavaObject manager = JavaObject::Wrap(kSdkManagerClass, std::make_shared<ManagerHandle>());
  // A raw pointer is captured by the handlers, so Install must be called on an object that
  // outlives the registration, as the one from Get() does.
  auto* self = this;
  def.Static("instance", [manager](const JavaArgs&) -> JavaValue { return manager; })
      .Method("getLogicID", [](JavaObject&, const JavaArgs&) -> JavaValue { return int32_t{1}; })
      .Method("getChannelID", [](JavaObject&, const JavaArgs&) -> JavaValue { return int32_t{1}; })
      .Method("getGameID", [self](JavaObject&, const JavaArgs&) -> JavaValue { return self->deviceId(); })
      .Method("getGameCode", [](JavaObject&, const JavaArgs&) -> JavaValue { return std::string("tesmaru"); })
      .Method("hasAccountSystem", [](JavaObject&, const JavaArgs&) -> JavaValue { return false; })
      .Method("switchUser", [](JavaObject&, const JavaArgs&) -> JavaValue {
        Log("switchUser: this SDK has no account system");
        return {};
      })
      .Method("showMenu", [self](JavaObject&, const JavaArgs& a) -> JavaValue {
        self->m_menuShown = JavaArg<bool>(a, 0);
        return {};
      })
      .Method("contactCustomService", [](JavaObject&, const JavaArgs&) -> JavaValue {
        Log("contactCustomService");
        return {};
      })
      .Method("getStrFromMetaData", [self](JavaObject&, const JavaArgs& a) -> JavaValue {
        return self->m_metaData.Get(JavaArg<std::string>(a, 0));
      })
      .Method("getCurrencyCode", [](JavaObject&, const JavaArgs&) -> JavaValue { return int32_t{0}; })
      .Method("getSessionID", [self](JavaObject&, const JavaArgs&) -> JavaValue {
        // Made on the first request and kept in memory until Reset; unlike the device id it is
        // never written to a file.
        if (self->m_sessionId.empty()) self->m_sessionId = platform::crypto::RandomHex(16);
        return self->m_sessionId;
      })
      .Method("getUserID", [self](JavaObject&, const JavaArgs&) -> JavaValue {
        // The user id is the device id, and it is empty while nobody is logged in.
        return self->m_loggedIn ? self->deviceId() : std::string();
      })
      .Method("Sdk_IsLogined", [self](JavaObject&, const JavaArgs&) -> JavaValue { return self->m_loggedIn; })
      .Method("login", [self](JavaObject&, const JavaArgs&) -> JavaValue {
        // Any status other than "0" counts as a failure, which also clears an earlier login.
        const bool ok = self->m_loginStatus == "0";
        self->m_loggedIn = ok;
        Log(ok ? "login: reporting success" : "login: reporting failure");
        // The login flag is already set when the report is posted, so a listener that asks
        // Sdk_IsLogined sees the new state. Success sends "0|" followed by the device id; failure
        // with status "1" sends "1|" and nothing after it.
        self->Report("OnSdkLoginCallBack", self->m_loginStatus + "|" + (ok ? self->deviceId() : std::string()));
        return {};
      })
      .Method("logout", [self](JavaObject&, const JavaArgs&) -> JavaValue {
        self->m_loggedIn = false;
        self->Report("OnLogoutSdkCallBack", "0");
        return {};
      })
      .Method("quitGame", [self](JavaObject&, const JavaArgs&) -> JavaValue {
        // The request is only recorded and reported back; nothing here ends the process.
        self->m_quitRequested = true;
        self->Report("OnSdkQuitCallBack", "");
        return {};
      })
      .Method("sendMsg", [self](JavaObject&, const JavaArgs& a) -> JavaValue {
        SentMessage message{JavaArg<int32_t>(a, 0), JavaArg<std::string>(a, 1)};
        // Only the type and the size are logged, so the message content stays out of the log.
        Log("sendMsg: type " + std::to_string(message.type) + ", " + std::to_string(message.argv.size()) +
            " bytes of content");
        self->m_sent.push_back(message);
        // Messages are recorded whatever their type, but only types 101 to 104 open the sheet and
        // get a report back.
        if (message.type >= 101 && message.type <= 104) {
          // WeChat's share sheet comes up; the game hears the result once the player is back.
          const int type = message.type;
          WeChatShareSheet::Get().Show(type, message.argv, [self, type](bool sent) {
            Log(sent ? "share sheet: sent" : "share sheet: cancelled");
            // The configured result is read when the sheet closes, not when it opens, so a change
            // made in between counts. Sending type 102 with the default result gives
            // {"adId":"","id":102,"ret":"0"}; cancelling puts "1" in "ret".
            nlohmann::json info = {{"id", type}, {"ret", sent ? self->m_sendResult : std::string("1")}, {"adId", ""}};
            self->Report("OnSdkSendMsgCallBack", info.dump());
          });
        }
        return {};
      })
      .Method("setUserInfo", [self](JavaObject&, const JavaArgs& a) -> JavaValue {
        self->m_userInfos.push_back(JavaArg<platform::JavaStringArray>(a, 0));
        return {};
      })
      .Method("track", [self](JavaObject&, const JavaArgs& a) -> JavaValue {
        self->m_tracked.push_back({JavaArg<std::string>(a, 0), JavaArg<platform::JavaMap>(a, 1)});
        return {};
      })
      .Method("setLanguage", [self](JavaObject&, const JavaArgs& a) -> JavaValue {
        // Held as an optional, so a language of 0 can be told apart from one that was never set.
        self->m_language = JavaArg<int32_t>(a, 0);
        return {};
      })
      .Method("getLoginType", [](JavaObject&, const JavaArgs&) -> JavaValue { return std::string("taptap"); })
      .Method("getDisplayFrameRate", [](JavaObject&, const JavaArgs&) -> JavaValue { return std::string("60"); })
      .Method("registerWxData", [self](JavaObject&, const JavaArgs& a) -> JavaValue {
        self->m_wxAppId = JavaArg<std::string>(a, 0);
        Log("registerWxData: WeChat app id " + Masked(self->m_wxAppId) + " registered");
        return {};
      });
  platform::JavaBridge::Instance().Register(std::move(def));
}

void NativeSdkStandin::RegisterAdApplication() {
  platform::JavaClassDef def(kAdApplicationClass);
  JavaObject application = JavaObject::Wrap(kAdApplicationClass, std::make_shared<AdApplicationHandle>());
  auto* self = this;
  def.Static("getAdApplication", [application](const JavaArgs&) -> JavaValue { return application; })
      .Method("initSDKConfig", [self](JavaObject&, const JavaArgs& a) -> JavaValue {
        self->m_adAppId = JavaArg<std::string>(a, 0);
        self->m_adAppName = JavaArg<std::string>(a, 1);
        // The values are stored before the ad SDK is initialised, so the accessors already show
        // them during Init.
        AdSdk::Get().Init(self->m_adAppId, self->m_adAppName);
        return {};
      });
  platform::JavaBridge::Instance().Register(std::move(def));
}

bool NativeSdkStandin::Apply(const nlohmann::json& settings, std::string& error) {
  if (!settings.is_object()) {
    error = "native must be an object";
    return false;
  }
  // Values are gathered in locals and stored only after the loop, so an error part-way leaves the
  // members alone. With loginStatus "1" and sendResult "2", the second is refused and the login
  // status keeps its old value.
  std::string login = m_loginStatus, send = m_sendResult, object = m_callbackObject;
  for (const auto& [key, value] : settings.items()) {
    // Maps the key to the local it sets; a null target marks an unknown key.
    std::string* target = key == "loginStatus" ? &login : key == "sendResult" ? &send
                          : key == "callbackObject"                          ? &object
                                                                             : nullptr;
    if (!target) {
      error = "native: unknown key \"" + key + "\"";
      return false;
    }
    if (!value.is_string()) {
      error = "native." + key + " must be a string";
      return false;
    }
    *target = value.get<std::string>();
    // The two statuses are limited to "0" and "1", while the callback object may be any string.
    if (key != "callbackObject" && *target != "0" && *target != "1") {
      error = "native." + key + " must be \"0\" or \"1\"";
      return false;
    }
  }
  m_loginStatus = login;
  m_sendResult = send;
  m_callbackObject = object;
  return true;
}

}  // namespace sdk
