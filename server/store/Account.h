#pragma once
// One player account as the store keeps it, with the per-day counters of the economy.
#include <cstdint>
#include <string>

namespace server {

struct Account {
  std::int64_t id = 0;
  std::string uuid;
  std::string objectId;
  std::string nickname;
  std::string avatar;
  std::string imei;
  std::string oaid;
  std::string androidId;
  std::int64_t money = 0;
  bool disabled = false;
  std::int64_t createdAt = 0;  // ms since the epoch
  // The day the counters below belong to (days since the epoch in the server's zone).
  std::int64_t day = 0;
  int videosToday = 0;
  int drawsToday = 0;
  std::int64_t potCollectedToday = 0;
  std::int64_t potPending = 0;  // saving-pot coins that become usable the next day
  std::int64_t potUsable = 0;
  bool potTakenToday = false;
};

}  // namespace server
