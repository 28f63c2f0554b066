#pragma once
// One withdrawal option as the server offers it in "cashConfigList".
#include <string>

namespace server {

struct CashOption {
  int id = 0;
  std::string cashName;  // label on the client's tile
  std::string amount;    // text shown in the withdrawal records
  int needMoney = 0;     // coins one withdrawal costs
  int dailyCount = 0;    // withdrawals allowed per day
  int allCount = 0;      // withdrawals allowed in all
  bool isCheck = true;   // true: paid after the review period; false: paid at once
};

}  // namespace server
