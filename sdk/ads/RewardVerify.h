#pragma once
// The SDK's own verdict on a rewarded video, reported when it has played to its end.
#include <string>

namespace sdk {

struct RewardVerify {
  bool verified = false;
  int rewardAmount = 0;
  std::string rewardName;
};

}  // namespace sdk
