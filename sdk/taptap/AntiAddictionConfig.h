#pragma once
// What the anti-addiction kit is initialised with.
#include <string>

namespace sdk {

struct AntiAddictionConfig {
  std::string gameIdentifier;
  bool useTimeLimit = true;
  bool usePaymentLimit = true;
  bool showSwitchAccount = false;
};

}  // namespace sdk
