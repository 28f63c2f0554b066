#pragma once
// One band of lucky-wheel prizes: coins drawn uniformly in [minCoins, maxCoins], the band
// chosen with probability weight / (sum of weights).
namespace server {

struct PrizeTier {
  int minCoins = 0;
  int maxCoins = 0;
  int weight = 0;
};

}  // namespace server
