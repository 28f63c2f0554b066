#pragma once
// One withdrawal option as the server's configuration describes it.
#include <string>

namespace tesmaru {

struct RedPacketSys {
  int id = 0;             // sent as "cashConfigId"; key of the counters
  std::string cashName;   // the option's label
  int allCount = 0;       // withdrawals allowed in all
  int dailyCount = 0;     // withdrawals allowed per day
  int needMoney = 0;      // coins it costs
  bool isCheck = false;   // kept as received; nothing depends on it
};

}  // namespace tesmaru
