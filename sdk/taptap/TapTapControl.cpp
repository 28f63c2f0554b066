/*
 * Stores how the simulated login behaves, for TapTapSdk to read when it opens or answers a login,
 * starts a timed task or makes an account. The cached user is not held here: those calls go
 * straight to TapTapSdk::SetState, which also saves the file.
 */
#include "sdk/taptap/TapTapControl.h"

#include <nlohmann/json.hpp>

#include "sdk/taptap/TapTapSdk.h"

namespace sdk {

TapTapControl& TapTapControl::Get() {
  static TapTapControl control;
  return control;
}

// The cached user is left as it is, since it belongs to TapTapSdk.
void TapTapControl::Reset() {
  m_loginOutcome = TapLoginOutcome::Wait;
  m_taskDelay = 0.1f;
  m_nickname.clear();
}

void TapTapControl::SetCachedUser(const TapUser& user) { TapTapSdk::Get().SetState(user, true); }

void TapTapControl::ClearCachedUser() {
  TapTapSdk& sdk = TapTapSdk::Get();
  // The account is passed back with the flag off, so the next authorisation finds the same object
  // id.
  sdk.SetState(sdk.m_account, false);
}

bool TapTapControl::Apply(const nlohmann::json& settings, std::string& error) {
  if (!settings.is_object()) {
    error = "taptap must be an object";
    return false;
  }
  // Work is done on copies that start from the current values, so an absent key keeps its setting
  // and an error changes nothing.
  TapLoginOutcome outcome = m_loginOutcome;
  float delay = m_taskDelay;
  std::string nickname = m_nickname;
  // The outer optional says whether the key was present, the inner one whether it named a user:
  // unset leaves the login alone, set but empty logs out, and set with a user logs that user in.
  std::optional<std::optional<TapUser>> cached;  // set: change the cached user
  for (const auto& [key, value] : settings.items()) {
    if (key == "loginOutcome") {
      if (!value.is_string() || !ParseTapLoginOutcome(value.get<std::string>(), outcome)) {
        error = "taptap.loginOutcome must be \"wait\", \"authorise\", \"cancel\" or \"fail\"";
        return false;
      }
    } else if (key == "taskDelaySeconds") {
      if (!value.is_number() || value.get<double>() < 0.0) {
        error = "taptap.taskDelaySeconds must be a number of seconds, 0 or more";
        return false;
      }
      delay = value.get<float>();
    } else if (key == "newAccountNickname") {
      if (!value.is_string()) {
        error = "taptap.newAccountNickname must be a string";
        return false;
      }
      nickname = value.get<std::string>();
    } else if (key == "cachedUser") {
      if (value.is_null()) {
        cached = std::optional<TapUser>();
      } else if (value.is_object() && value.contains("objectId") && value["objectId"].is_string() &&
                 !value["objectId"].get<std::string>().empty()) {
        TapUser user;
        user.objectId = value["objectId"].get<std::string>();
        user.nickname = value.value("nickname", "");
        user.avatar = value.value("avatar", "");
        cached = user;
      } else {
        error = "taptap.cachedUser must be null or an object with a non-empty \"objectId\"";
        return false;
      }
    } else {
      error = "taptap: unknown key \"" + key + "\"";
      return false;
    }
  }
  m_loginOutcome = outcome;
  m_taskDelay = delay;
  m_nickname = nickname;
  if (cached) {
    if (*cached) SetCachedUser(**cached);
    else ClearCachedUser();
  }
  return true;
}

}  // namespace sdk
