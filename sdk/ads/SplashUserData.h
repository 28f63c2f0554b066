#pragma once
// The fallback source a splash load turns to when the mediation waterfall is empty.
#include <string>

namespace sdk {

struct SplashUserData {
  std::string adNetwork = "none";
  std::string appId;
  std::string adUnitId;
};

}  // namespace sdk
