#pragma once
// What the TapTap SDK is initialised with: the app's client settings and its region.
#include <string>

namespace sdk {

struct TapTapConfig {
  enum class Region { China, Global };
  std::string clientId;
  std::string clientToken;
  std::string serverUrl;
  Region region = Region::China;
};

}  // namespace sdk
