#pragma once
// Ids of the game-argument rows.

namespace tesmaru {

struct GameArg {
  static constexpr int cashMaxNum = 1;
  static constexpr int cashNum = 2;
  static constexpr int cashDailyNum = 3;
  // Coins per unit of cash; the row's arg is read as a float.
  static constexpr int exchangeRatio = 4;
  static constexpr int firstCoin = 5;
  static constexpr int eachCoin = 6;
};

}  // namespace tesmaru
