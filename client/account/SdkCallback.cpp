/*
 * Receives the native SDK's reports as single texts and turns the useful ones into game data. A
 * login report is split at its bars and sent over the message bus, where LoginView picks it up; a
 * message report is parsed as JSON and kept as the last record. One shared instance serves the
 * whole run, and Awake, OnCreated and OnDestroyed together guard that rule.
 */
#include "client/account/SdkCallback.h"

#include <nlohmann/json.hpp>

#include "client/config/Config.h"
#include "client/core/MessageManager.h"
#include "client/core/MsgType.h"
#include "client/rewards/AnswerFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/json/BoundedJson.h"
#include "platform/java/NativeMessageDispatcher.h"

namespace tesmaru::nativesdk {

void SdkCallback::RegisterReports() {
  auto& dispatcher = platform::NativeMessageDispatcher::Instance();
  // The string is the name the native side calls, so it must stay as it is even if the C++ method
  // is renamed. A new report method can be reached only after it is added here.
  dispatcher.Register<SdkCallback, &SdkCallback::OnInitSdkCallBack>("OnInitSdkCallBack");
  dispatcher.Register<SdkCallback, &SdkCallback::OnSdkLoginCallBack>("OnSdkLoginCallBack");
  dispatcher.Register<SdkCallback, &SdkCallback::OnLogoutSdkCallBack>("OnLogoutSdkCallBack");
  dispatcher.Register<SdkCallback, &SdkCallback::OnPayResultCallBack>("OnPayResultCallBack");
  dispatcher.Register<SdkCallback, &SdkCallback::OnSdkQuitCallBack>("OnSdkQuitCallBack");
  dispatcher.Register<SdkCallback, &SdkCallback::OnSdkSendMsgCallBack>("OnSdkSendMsgCallBack");
}

void SdkCallback::Awake() {
  // One receiver for the run: a scene that carries another copy loses it.
  if (SdkCallback* first = s_instance.get(); first && first != this) {
    engine::Object::Destroy(gameObject());
    return;
  }
  s_instance = this;
}

void SdkCallback::OnCreated() {
  // The test keeps a surplus copy, already marked for destruction in Awake, from being carried
  // into later scenes.
  if (s_instance.get() == this) engine::Object::DontDestroyOnLoad(gameObject());
}

void SdkCallback::OnDestroyed() {
  // A surplus copy also passes through here when it is destroyed; without the test it would clear
  // the reference to the surviving receiver.
  if (s_instance.get() == this) s_instance.reset();
}

void SdkCallback::OnInitSdkCallBack(const std::string& parm) {
  engine::Log::Error("【OnInitSdkCallBack】【" + parm + "】");
}

void SdkCallback::OnSdkLoginCallBack(const std::string& parm) {
  engine::Log::Info("【OnLoginSdkCallBack】【" + parm + "】");
  const std::size_t bar = parm.find('|');
  if (bar == std::string::npos) return;  // not a login report
  // The part before the first bar is the status. For example, "0|abc|x" gives success and the
  // value "abc", while "1|abc" gives failure and "abc".
  const bool success = parm.substr(0, bar) == MSG_SUCCESS;
  std::string value = parm.substr(bar + 1);
  // Anything from the second bar on is cut off, so the value never contains a bar.
  if (const std::size_t next = value.find('|'); next != std::string::npos) value.resize(next);
  engine::Scene* active = engine::SceneManager::GetActiveScene();
  // Outside the login scene the report is dropped, not queued; a login that finishes late has no
  // effect.
  if (!active || active->name() != Config::kLoginSceneName) return;
  // The payload must stay a bool followed by a std::string, because LoginView casts to exactly
  // those types.
  MessageManager::Dispatch(tesmaru::MsgType::GlobalMsg::kSdkLoginCallBackMsg, {success, value});
}

void SdkCallback::OnLogoutSdkCallBack(const std::string& parm) {
  engine::Log::Info("【OnLogoutSdkCallBack】【" + parm + "】");
}

void SdkCallback::OnPayResultCallBack(const std::string& parm) {
  engine::Log::Info("【OnPayResultCallBack】【" + parm + "】");
}

void SdkCallback::OnSdkQuitCallBack(const std::string&) {}

void SdkCallback::OnSdkSendMsgCallBack(const std::string& parm) {
  const nlohmann::json info = engine::ParseBoundedJsonLogged(parm, "OnSdkSendMsgCallBack");
  // Text that does not yield a JSON object leaves the previous record in place.
  if (!info.is_object()) {
    engine::Log::Warning("OnSdkSendMsgCallBack: not a message record: " + parm);
    return;
  }
  // Built fresh and then moved in whole, so a field that is missing or of the wrong type gets its
  // default and not a value left from the report before.
  MsgInfo parsed;
  if (const std::optional<int> id = AnswerFields::Int(info, "id")) parsed.id = *id;
  if (auto it = info.find("ret"); it != info.end() && it->is_string()) parsed.ret = it->get<std::string>();
  if (auto it = info.find("adId"); it != info.end() && it->is_string()) parsed.adId = it->get<std::string>();
  m_lastMsgInfo = std::move(parsed);
  m_hasMsgInfo = true;
}

}  // namespace tesmaru::nativesdk
