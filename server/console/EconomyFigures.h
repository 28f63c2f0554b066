#pragma once
// The economy page's figures: one row per day for the last days, every day present (days
// with nothing are zero), cash summed in fen from the withdrawal amounts' texts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/economy/DayClock.h"
#include "server/store/StoreSession.h"

namespace server {

struct EconomyDay {
  std::int64_t day = 0;
  std::string date;  // "YYYY-MM-DD" in the server's zone
  int newPlayers = 0;
  int activePlayers = 0;
  int videosPaid = 0;
  // Coins issued, by the ledger's source. A level's coins are the level-passed view's
  // rewarded video: those are `videoCoins`.
  std::int64_t signupCoins = 0;
  std::int64_t videoCoins = 0;
  std::int64_t wheelCoins = 0;
  std::int64_t potCoins = 0;
  std::int64_t grantCoins = 0;  // net: operators' grants less what they removed
  int cashApplied = 0;  // applications made that day
  std::int64_t cashAppliedFen = 0;
  int cashPaid = 0;  // applications paid that day
  std::int64_t cashPaidFen = 0;
};

class EconomyFigures {
 public:
  // The `days` days up to and including today, oldest first.
  static std::vector<EconomyDay> LastDays(StoreSession& s, const DayClock& clock, std::int64_t now, int days);
  // The amount a withdrawal's text names, in fen: "0.3元" is 30, "20元" is 2000; a text
  // without a leading number is 0.
  static std::int64_t CashFen(std::string_view amount);
  // Fen as yuan with two decimals: 1234 is "12.34".
  static std::string Yuan(std::int64_t fen);
};

}  // namespace server
