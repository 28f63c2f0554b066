#pragma once
// The TapTap stand-in's control surface, for tests and the bot: how the login window
// answers, how long tasks take, the profile a fresh stand-in account gets, and the cached
// (logged-in) user. The "taptap" object of the stand-ins' settings file sets the same.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "sdk/taptap/TapLoginOutcome.h"
#include "sdk/taptap/TapUser.h"

namespace sdk {

class TapTapControl {
 public:
  static TapTapControl& Get();
  void Reset();

  // Wait (default): the window stays until a button is pressed.
  void SetLoginOutcome(TapLoginOutcome outcome) { m_loginOutcome = outcome; }
  TapLoginOutcome loginOutcome() const { return m_loginOutcome; }
  // Seconds a current-user query or a logout takes (default 0.1).
  void SetTaskDelay(float seconds) { m_taskDelay = seconds; }
  float taskDelay() const { return m_taskDelay; }
  // The nickname of a stand-in account made by the next authorisation (empty: one is made
  // from the account's object id).
  void SetNewAccountNickname(std::string nickname) { m_nickname = std::move(nickname); }
  const std::string& newAccountNickname() const { return m_nickname; }

  // Makes `user` the logged-in account (kept in the stand-in's file), or logs out.
  void SetCachedUser(const TapUser& user);
  void ClearCachedUser();

  bool Apply(const nlohmann::json& settings, std::string& error);

 private:
  TapTapControl() = default;
  TapLoginOutcome m_loginOutcome = TapLoginOutcome::Wait;
  float m_taskDelay = 0.1f;
  std::string m_nickname;
};

}  // namespace sdk
