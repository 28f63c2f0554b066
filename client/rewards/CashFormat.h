#pragma once
// Coins shown as cash: the balance divided by the exchange ratio of the game arguments,
// with two decimals and rounded down, so that a balance is never shown as more than it is.
#include <string>

namespace tesmaru {

class CashFormat {
 public:
  // The exchange ratio (coins per yuan) from its game argument; 0 when the table has no
  // usable (positive, finite, written in full) value.
  static double ExchangeRatio();
  // What the views show in place of a cash figure when there is no usable ratio.
  static constexpr const char* kNoCashText = "--";
  // `money` coins at `ratio` coins per yuan with two decimals, rounded down: 2265 at 10000
  // is "0.22", 3000 is "0.30". Empty when the ratio is not positive.
  static std::string Text(int money, double ratio);
  // The same with the game's own ratio.
  static std::string Text(int money) { return Text(money, ExchangeRatio()); }
};

}  // namespace tesmaru
