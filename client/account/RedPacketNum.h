#pragma once
// A withdrawal counter of one option: how many times it was taken (today or in all).

namespace tesmaru {

struct RedPacketNum {
  int id = 0;
  int num = 0;
};

}  // namespace tesmaru
