#pragma once
// How the stand-in's login window answers by itself (TapTapControl); Wait leaves it to
// the window's buttons.
#include <string_view>

namespace sdk {

enum class TapLoginOutcome { Wait, Authorise, Cancel, Fail };

inline bool ParseTapLoginOutcome(std::string_view name, TapLoginOutcome& out) {
  if (name == "wait") out = TapLoginOutcome::Wait;
  else if (name == "authorise") out = TapLoginOutcome::Authorise;
  else if (name == "cancel") out = TapLoginOutcome::Cancel;
  else if (name == "fail") out = TapLoginOutcome::Fail;
  else return false;
  return true;
}

}  // namespace sdk
