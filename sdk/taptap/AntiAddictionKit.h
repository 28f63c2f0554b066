#pragma once
// The stand-in anti-addiction kit: initialised with the game's identifier and two
// callbacks, it answers each check for a user identifier through the result callback on
// the main thread (never inside the call) with the code AntiAddictionControl gives (500 by
// default), and records entering the game and logging out. Failures (a check before init
// or for an empty identifier) go to the failure callback.
#include <functional>
#include <string>

#include "sdk/taptap/AntiAddictionConfig.h"
#include "sdk/taptap/AntiAddictionResult.h"

namespace sdk {

class AntiAddictionKit {
 public:
  using ResultCallback = std::function<void(const AntiAddictionResult&)>;
  using FailureCallback = std::function<void(const std::string&)>;

  static AntiAddictionKit& Get();

  bool Init(const AntiAddictionConfig& config, ResultCallback onResult, FailureCallback onFailure);
  bool isInitialised() const { return m_initialised; }
  const AntiAddictionConfig& config() const { return m_config; }

  // The check with TapTap login for `userIdentifier`.
  void StartupWithTapTap(const std::string& userIdentifier);
  void EnterGame();
  void Logout();

  const std::string& currentUser() const { return m_user; }
  bool inGame() const { return m_inGame; }
  int checkCount() const { return m_checks; }
  void Reset();

  // The description text that comes with a code.
  static std::string DescriptionFor(int code);

 private:
  bool m_initialised = false;
  AntiAddictionConfig m_config;
  ResultCallback m_onResult;
  FailureCallback m_onFailure;
  std::string m_user;
  bool m_inGame = false;
  int m_checks = 0;
  int m_generation = 0;
};

}  // namespace sdk
