#pragma once
// What tapLogin tells about the player and the device.
#include <string>

namespace server {

struct TapProfile {
  std::string objectId;
  std::string nickname;
  std::string avatar;
  std::string imei;
  std::string oaid;
  std::string androidId;
};

}  // namespace server
