#pragma once
// The inward half of the bridge to the native SDK: the component whose methods the native
// side calls by name with one text (object "SdkCallback", through the native message
// dispatcher). The login report becomes Msg.GlobalMsg.kSdkLoginCallBackMsg while the login
// scene is active; the other reports are only logged. The first one activated survives
// scene changes and receives the reports for the whole run; later copies (each scene that
// carries one) remove themselves.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace tesmaru::nativesdk {

class SdkCallback : public engine::Behaviour {
 public:
  static constexpr const char* MSG_SUCCESS = "0";
  static constexpr const char* MSG_FAILED = "1";
  static constexpr const char* kObjectName = "SdkCallback";

  // The record of a message report.
  struct MsgInfo {
    int id = 0;
    std::string ret;
    std::string adId;
  };

  // Makes the report methods callable by name through the native message dispatcher.
  static void RegisterReports();

  void OnInitSdkCallBack(const std::string& parm);
  void OnSdkLoginCallBack(const std::string& parm);
  void OnLogoutSdkCallBack(const std::string& parm);
  void OnPayResultCallBack(const std::string& parm);
  void OnSdkQuitCallBack(const std::string& parm);
  void OnSdkSendMsgCallBack(const std::string& parm);

  // The last message report that parsed; none before.
  const MsgInfo* lastMsgInfo() const { return m_hasMsgInfo ? &m_lastMsgInfo : nullptr; }

  static SdkCallback* instance() { return s_instance.get(); }

 protected:
  void Awake() override;
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  static inline engine::Ref<SdkCallback> s_instance;
  MsgInfo m_lastMsgInfo;
  bool m_hasMsgInfo = false;
};

}  // namespace tesmaru::nativesdk
