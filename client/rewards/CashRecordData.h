#pragma once
// One withdrawal application as the server lists it; checkCutDown is counted down in place
// while its row is shown.
#include <cstdint>
#include <string>

namespace tesmaru {

struct CashRecordData {
  std::string timeStr;            // "createTime", as the server formats it
  std::string cashNum;            // "amount", as the server formats it
  int state = 0;                  // "cashStatus": 2 paid, anything else under review
  std::int64_t checkCutDown = 0;  // "checkCutDown": seconds of review left
};

}  // namespace tesmaru
