#pragma once
// The one sequential queue through which every request reaches the game server. It sends
// the head request as an HTTP POST (engine/net, pumped once per frame, never blocking),
// holds one screen-lock count per queued request until it is answered or dropped (through
// failures, time-outs and the retry dialog, which shows above the lock screen), gives up on an exchange after more than
// 30 s of summed frame time, resends a failed exchange up to twice, deciphers the answer
// and calls the request's handlers. It also reads every answer's result code
// (ProcessResultCode) and, for the codes that mean "log in again", empties the queue and
// returns the player to the login scene (BackToLogin).
//
// When the queue gets stuck (a time-out, or a third failure in a row) the player is offered
// a retry in a dialog; confirming it resends the head request.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "client/core/Singleton.h"
#include "client/net/ProtocolBase.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class WebRequest;
}

namespace tesmaru {

class ProtocolManager : public Singleton<ProtocolManager> {
 public:
  enum class State : int { Invalid = -1, Start = 0, Runing = 1, Error = 2, Pause = 3, Wait = 4, End = 5 };

  static constexpr float kRequestTimeoutSeconds = 30.0f;
  static constexpr int kTimeOutTimes = 3;
  // Consecutive failed exchanges after which the queue stops resending.
  static constexpr int kMaxNetworkErrorTimes = 3;
  // The dialog that offers a retry when the queue is stuck.
  static constexpr std::string_view kRetryText = "网络连接失败，请检查网络后点击确定重试";

  // Registers / removes the per-frame pump on UpdateMgr's plain list.
  void Init();
  void Dispose();
  // State Start (unless it is Start already): requests start flowing.
  void Restart();
  // Queues the request and takes one screen-lock count. Ignored in Pause and Error, and
  // when the queue already holds this same request; a null request is logged.
  void Send(const std::shared_ptr<ProtocolBase>& protocol);
  void Pause();
  // From Error only: the head request is sent again (still under its own screen lock) with
  // a fresh count of failures.
  void SendProtocolAgain();
  // Empties the queue, cancels the exchange in flight, releases the queued requests'
  // screen locks and pauses (new requests are then dropped).
  void StopSendProtocol();

  // The answer's "code": 0 returns true. Otherwise the code is logged, the server's
  // "errorMsg" shown as a tip (with showTip), and for -6 and 2 the player is sent back to
  // the login scene; returns false. An answer without an integer code is logged and false.
  bool ProcessResultCode(const nlohmann::json& resultJson, bool showTip);
  // The standard handling at the top of every result handler: false when `error` is set,
  // when `result` is not a JSON object, or when ProcessResultCode(answer, true) is false;
  // otherwise `answer` holds the parsed object.
  bool ReadStandardResult(const std::string& error, const std::string& result, nlohmann::json& answer);

  // The return to the login scene: clean the notice pools, stop sending, show the loading
  // screen and load "Login"; when it has loaded, finish the progress and send again. If a
  // scene change is under way the login scene follows as soon as it has finished.
  void BackToLogin();
  void EnterLogin();
  void GotoLoginScene();
  void LoadLoginSceneCallBack();

  // The behaviour that hosts the send routine; the entry object when none is set.
  void SetHost(engine::Behaviour* host) { m_host = host; }
  // Back to the state of a new manager (Invalid, empty queue, counters 0) without touching
  // the screen lock; the pump stays registered as it is.
  void Reset();

  State state() const { return m_State; }
  std::size_t queueSize() const { return m_ProtocolQueue.size(); }
  const std::deque<std::shared_ptr<ProtocolBase>>& queue() const { return m_ProtocolQueue; }
  float respondTime() const { return m_RespondTime; }
  int timeOutTimes() const { return m_TimeOutTimes; }
  int networkErrorTimes() const { return m_NetworkErrorTimes; }

 protected:
  friend class Singleton<ProtocolManager>;
  ProtocolManager() = default;

 private:
  void Update();
  void SetState(State state);
  void CancelHttpRequest();
  void PlaySendRet();
  void StopSendRoutine();
  engine::Behaviour* Host() const;
  engine::Routine SendRoutine(std::shared_ptr<ProtocolBase> protocol);
  void OnHttpRequestResult(const engine::WebRequest& request);
  void OnProcessNetContent(const engine::WebRequest& request);
  // A deciphered answer the game can act on: a JSON object with an integer "code" and, when
  // the code is not 0, an "errorMsg" to show. Otherwise false with the reason in `why`.
  static bool IsReadableAnswer(std::string_view text, std::string& why);
  void ReSendData();
  void TimeOut();
  void OfferRetry();
  void OnRetryConfirmed();
  void WaitForSceneLoader();

  State m_State = State::Invalid;
  std::deque<std::shared_ptr<ProtocolBase>> m_ProtocolQueue;
  float m_RespondTime = 0.0f;
  engine::RoutineHandle m_routine;
  engine::Ref<engine::Behaviour> m_routineHost;
  std::shared_ptr<ProtocolBase> m_CurProtocol;
  int m_TimeOutTimes = 0;
  int m_NetworkErrorTimes = 0;
  engine::Ref<engine::Behaviour> m_host;
  bool m_hostMissingLogged = false;
  bool m_returningToLogin = false;
  bool m_waitingForSceneLoader = false;
};

}  // namespace tesmaru
