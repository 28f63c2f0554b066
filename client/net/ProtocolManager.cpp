#include "client/net/ProtocolManager.h"

#include <algorithm>

#include "client/account/UserInfoManager.h"
#include "client/config/Config.h"
#include "client/core/Client.h"
#include "client/core/MessageManager.h"
#include "client/core/MsgType.h"
#include "client/core/UpdateMgr.h"
#include "client/net/DesProtect.h"
#include "client/scenes/SceneLoadManager.h"
#include "client/ui/ScreenManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/json/BoundedJson.h"
#include "engine/net/WebRequest.h"

namespace tesmaru {

void ProtocolManager::Init() {
  UpdateMgr::instance().RegisterUpdateAction(engine::Action::Bind<&ProtocolManager::Update>(this, "ProtocolManager.Update"));
}

void ProtocolManager::Dispose() {
  UpdateMgr::instance().RemoveUpdateAction(engine::Action::Bind<&ProtocolManager::Update>(this));
}

void ProtocolManager::Restart() { SetState(State::Start); }

void ProtocolManager::Pause() { SetState(State::Pause); }

void ProtocolManager::Send(const std::shared_ptr<ProtocolBase>& protocol) {
  if (m_State == State::Pause) return;
  if (!protocol) {
    engine::Log::Error("rotocol can not be null");
    return;
  }
  if (m_State == State::Error) return;
  if (std::find(m_ProtocolQueue.begin(), m_ProtocolQueue.end(), protocol) != m_ProtocolQueue.end()) return;
  m_ProtocolQueue.push_back(protocol);
  ScreenManager::instance().Lock(true);
}

void ProtocolManager::SetState(State state) {
  if (state == m_State) return;
  m_State = state;
  if (state == State::Error) CancelHttpRequest();
  else if (state == State::End) PlaySendRet();
}

void ProtocolManager::CancelHttpRequest() {
  // The head keeps its lock count: it is still queued and will be sent again or dropped.
  StopSendRoutine();
}

void ProtocolManager::StopSendRoutine() {
  if (engine::Behaviour* host = m_routineHost.get()) host->StopRoutine(m_routine);
  m_routine = {};
  m_routineHost.reset();
}

void ProtocolManager::PlaySendRet() {
  ScreenManager::instance().UnLock();
  if (!m_ProtocolQueue.empty()) m_ProtocolQueue.pop_front();
  SetState(State::Start);
}

engine::Behaviour* ProtocolManager::Host() const {
  if (engine::Behaviour* host = m_host.get()) return host;
  return Client::instance();
}

void ProtocolManager::Update() {
  switch (m_State) {
    case State::Runing:
      m_RespondTime += engine::Time::deltaTime();
      if (m_RespondTime > kRequestTimeoutSeconds) TimeOut();
      break;
    case State::Start: {
      if (m_ProtocolQueue.empty()) break;
      engine::Behaviour* host = Host();
      if (!host || !host->isActiveAndEnabled()) {
        if (!m_hostMissingLogged) engine::Log::Error("ProtocolManager: no active entry object to send requests from");
        m_hostMissingLogged = true;
        break;
      }
      SetState(State::Runing);
      m_RespondTime = 0.0f;
      m_routineHost = host;
      m_routine = host->StartRoutine(SendRoutine(m_ProtocolQueue.front()));
      break;
    }
    default:
      break;
  }
}

engine::Routine ProtocolManager::SendRoutine(std::shared_ptr<ProtocolBase> protocol) {
  m_CurProtocol = protocol;
  protocol->SendTime = static_cast<float>(engine::Time::time());
  std::unique_ptr<engine::WebRequest> request = engine::WebRequest::Post(protocol->Url, protocol->wwwForm);
  request->Send();
  engine::WebRequest* pending = request.get();
  co_await pending;
  OnHttpRequestResult(*request);
  request.reset();
  m_TimeOutTimes = 0;
}

void ProtocolManager::OnHttpRequestResult(const engine::WebRequest& request) {
  if (m_State == State::Pause) return;
  if (!request.error().empty() || request.responseCode() != 200) {
    engine::Log::Error("protocol:" + request.url() + " error:" + request.error() +
                       " code:" + std::to_string(request.responseCode()));
    ReSendData();
    return;
  }
  OnProcessNetContent(request);
}

void ProtocolManager::OnProcessNetContent(const engine::WebRequest& request) {
  SetState(State::Wait);
  if (request.text().empty()) {
    // Counted with the other failures, so a server that keeps answering nothing is tried
    // three times like any other failing exchange instead of forever.
    engine::Log::Error("protocol:" + request.url() + " error:empty answer code:200");
    ReSendData();
    return;
  }
  // Kept alive through the handlers, which may empty the queue.
  std::shared_ptr<ProtocolBase> protocol = m_CurProtocol;
  std::string result = request.text();
  if (protocol && protocol->encryptDES) {
    std::optional<std::string> plain = DesProtect::ToDESDecrypt(result, UserInfoManager::instance().encryptKey);
    if (!plain) {
      engine::Log::Error("protocol:" + request.url() + " error:answer cannot be deciphered code:200");
      ReSendData();
      return;
    }
    result = std::move(*plain);
  }
  // An answer the game cannot read is a failed exchange like an empty one: resent a
  // bounded number of times, then the retry offer, so whoever waits for it is never left
  // without either an answer or the offer.
  if (std::string why; !IsReadableAnswer(result, why)) {
    engine::Log::Error("protocol:" + request.url() + " error:" + why + " code:200");
    ReSendData();
    return;
  }
  m_NetworkErrorTimes = 0;
  SetState(State::End);
  if (!protocol) return;
  protocol->PlayResult(request.error(), result, *protocol);
}

bool ProtocolManager::IsReadableAnswer(std::string_view text, std::string& why) {
  const nlohmann::json answer = engine::ParseBoundedJsonLogged(text, "server answer");
  if (answer.is_discarded() || !answer.is_object()) {
    why = "answer is not a JSON object";
    return false;
  }
  const auto code = answer.find("code");
  if (code == answer.end() || !code->is_number_integer()) {
    why = "answer has no integer code";
    return false;
  }
  // A failure code the player is not told about would stop the feature in silence.
  const auto msg = answer.find("errorMsg");
  const bool explained = msg != answer.end() && msg->is_string() && !msg->get_ref<const std::string&>().empty();
  if (*code != 0 && !explained) {
    why = "answer has code " + code->dump() + " without an errorMsg";
    return false;
  }
  return true;
}

void ProtocolManager::ReSendData() {
  SetState(State::Error);
  ++m_NetworkErrorTimes;
  if (m_NetworkErrorTimes >= kMaxNetworkErrorTimes) {
    CancelHttpRequest();
    OfferRetry();
    return;
  }
  SetState(State::Start);
}

void ProtocolManager::TimeOut() {
  engine::Log::Warning("protocol:" + (m_CurProtocol ? m_CurProtocol->Url : std::string()) + " timed out after " +
                       std::to_string(static_cast<int>(kRequestTimeoutSeconds)) + " s");
  StopSendRoutine();
  ++m_TimeOutTimes;
  if (m_TimeOutTimes == kTimeOutTimes) m_TimeOutTimes = 0;
  SetState(State::Error);
  OfferRetry();
}

void ProtocolManager::OfferRetry() {
  ScreenManager::instance().ShowConfirm(std::string(kRetryText),
                                        engine::Action::Bind<&ProtocolManager::OnRetryConfirmed>(this), true);
}

void ProtocolManager::OnRetryConfirmed() { SendProtocolAgain(); }

void ProtocolManager::SendProtocolAgain() {
  // Only a stuck queue is restarted; in any other state the head is already on its way
  // or the queue is paused for the return to login.
  if (m_State != State::Error) return;
  m_NetworkErrorTimes = 0;
  SetState(State::Start);
}

void ProtocolManager::StopSendProtocol() {
  // Every queued request holds one lock count until it is answered or dropped (the one
  // just answered has given its back): each dropped one gives its count back, no more, so
  // a lock taken by something else stays.
  const std::size_t dropped = m_ProtocolQueue.size();
  m_ProtocolQueue.clear();
  CancelHttpRequest();
  for (std::size_t i = 0; i < dropped; ++i) ScreenManager::instance().UnLock();
  m_CurProtocol.reset();
  SetState(State::Pause);
}

bool ProtocolManager::ProcessResultCode(const nlohmann::json& resultJson, bool showTip) {
  const auto code = resultJson.is_object() ? resultJson.find("code") : resultJson.end();
  if (code == resultJson.end() || !code->is_number_integer()) {
    engine::Log::Error("Server answer without a result code");
    return false;
  }
  const long long value = code->get<long long>();
  if (value == 0) return true;
  engine::Log::Error("Server ErrorCode : " + std::to_string(value));
  if (showTip) {
    const auto msg = resultJson.find("errorMsg");
    const std::string text = (msg != resultJson.end() && msg->is_string()) ? msg->get<std::string>() : std::string();
    if (!text.empty()) ScreenManager::instance().ShowTip(text, false, true);
    engine::Log::Error("Server ErrorMsg : " + text);
  }
  if (value == -6 || value == 2) BackToLogin();
  return false;
}

bool ProtocolManager::ReadStandardResult(const std::string& error, const std::string& result, nlohmann::json& answer) {
  if (!error.empty()) return false;
  answer = engine::ParseBoundedJsonLogged(result, "server answer");
  if (answer.is_discarded() || !answer.is_object()) {
    engine::Log::Error("Server answer is not a JSON object");
    answer = nlohmann::json::object();
    return false;
  }
  return ProcessResultCode(answer, true);
}

void ProtocolManager::BackToLogin() {
  MessageManager::Dispatch(MsgType::NoticeMsg::CleanPool);
  StopSendProtocol();
  // A second request for the same return (two answers) only stops the queue again.
  if (m_returningToLogin) return;
  m_returningToLogin = true;
  EnterLogin();
}

void ProtocolManager::EnterLogin() {
  MessageManager::Dispatch(MsgType::LoadingMsg::StarLoading);
  GotoLoginScene();
}

void ProtocolManager::GotoLoginScene() {
  SceneLoadManager& loader = SceneLoadManager::instance();
  if (loader.isLoadingScene()) {
    // The loader refuses a second change; the login scene follows the one under way.
    loader.Load(Config::kLoginSceneName, {});
    if (!m_waitingForSceneLoader) {
      UpdateMgr::instance().RegisterUpdateAction(
          engine::Action::Bind<&ProtocolManager::WaitForSceneLoader>(this, "ProtocolManager.WaitForSceneLoader"));
      m_waitingForSceneLoader = true;
    }
    return;
  }
  if (!loader.Load(Config::kLoginSceneName, engine::Action::Bind<&ProtocolManager::LoadLoginSceneCallBack>(this))) {
    m_returningToLogin = false;
  }
}

void ProtocolManager::WaitForSceneLoader() {
  if (SceneLoadManager::instance().isLoadingScene()) return;
  UpdateMgr::instance().RemoveUpdateAction(engine::Action::Bind<&ProtocolManager::WaitForSceneLoader>(this));
  m_waitingForSceneLoader = false;
  GotoLoginScene();
}

void ProtocolManager::LoadLoginSceneCallBack() {
  SceneLoadManager::instance().AddLoadProcess(SceneLoadManager::kFullPoint);
  m_returningToLogin = false;
  SetState(State::Start);
}

void ProtocolManager::Reset() {
  StopSendRoutine();
  m_ProtocolQueue.clear();
  m_CurProtocol.reset();
  m_State = State::Invalid;
  m_RespondTime = 0.0f;
  m_TimeOutTimes = 0;
  m_NetworkErrorTimes = 0;
  m_hostMissingLogged = false;
  m_returningToLogin = false;
  if (m_waitingForSceneLoader) {
    UpdateMgr::instance().RemoveUpdateAction(engine::Action::Bind<&ProtocolManager::WaitForSceneLoader>(this));
    m_waitingForSceneLoader = false;
  }
}

}  // namespace tesmaru
