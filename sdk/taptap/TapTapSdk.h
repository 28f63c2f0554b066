#pragma once
// The stand-in TapTap SDK: initialisation with the app's client settings and region, the
// current (cached) user, login through a simulated authorisation window, and logout, all
// as asynchronous tasks completed on the main thread. The account and whether it is logged
// in are kept in <data-dir>/taptap-standin.json, so a returning player is still logged in
// on the next run and the same account keeps its object id.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/taptap/TapTapConfig.h"
#include "sdk/taptap/TapTask.h"
#include "sdk/taptap/TapUser.h"

namespace sdk {

class TapTapSdk {
 public:
  using UserTask = TapTask<std::optional<TapUser>>;
  using LoginTask = TapTask<TapUser>;
  using LogoutTask = TapTask<bool>;

  static TapTapSdk& Get();
  static constexpr const char* kStateFile = "taptap-standin.json";

  // Refuses (false, error logged) an empty client id or token, or a server address that is
  // not http(s). Reads the stand-in's file from the data folder.
  bool Init(const TapTapConfig& config);
  bool isInitialised() const { return m_initialised; }
  const TapTapConfig& config() const { return m_config; }

  // The logged-in user, or an empty result when there is none. Faults before Init.
  std::shared_ptr<UserTask> GetCurrentUser();
  // Shows the login window; the task completes with the user on authorise, is cancelled on
  // cancel, and faults before Init or while another login is waiting.
  std::shared_ptr<LoginTask> LoginWithTapTap();
  std::shared_ptr<LogoutTask> Logout();

  bool loginWindowVisible() const;
  // The account the stand-in knows (logged in or not).
  const std::optional<TapUser>& account() const { return m_account; }
  bool loggedIn() const { return m_loggedIn; }
  // Forgets everything in memory (not the file); between tests.
  void Reset();

 private:
  friend class TapTapControl;
  TapTapSdk();
  void Tick(float dt);
  void After(float seconds, std::function<void()> fn);
  void Load();
  void Save() const;
  void SetState(std::optional<TapUser> account, bool loggedIn);
  TapUser MakeAccount() const;
  void Authorise();
  void Cancel();

  struct Timer {
    float remaining;
    std::function<void()> fn;
  };

  bool m_initialised = false;
  TapTapConfig m_config;
  std::optional<TapUser> m_account;
  bool m_loggedIn = false;
  std::shared_ptr<LoginTask> m_pendingLogin;
  bool m_autoAnswerPending = false;
  std::vector<Timer> m_timers;
  int m_generation = 0;
};

}  // namespace sdk
