#pragma once
// The anti-addiction kit's answer to a check: a code and extra parameters, among them a
// "description" text for the player.
#include <map>
#include <string>

namespace sdk {

struct AntiAddictionResult {
  // May play now.
  static constexpr int kLoginSuccess = 500;
  // A minor outside the hours minors may play: cannot play now.
  static constexpr int kPeriodRestrict = 1030;
  // A minor inside the hours minors may play: may play now.
  static constexpr int kMinorAllowed = 1095;
  // The real-name window was closed before the check ended: check again.
  static constexpr int kRealNameStop = 9002;

  int code = 0;
  std::map<std::string, std::string> extras;

  std::string description() const {
    auto it = extras.find("description");
    return it == extras.end() ? std::string() : it->second;
  }
};

}  // namespace sdk
