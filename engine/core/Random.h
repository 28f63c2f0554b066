#pragma once
// The engine's process-wide pseudo-random generator (xorshift128): the same seed gives the
// same sequence on every platform.
#include <cstdint>

namespace engine {

class Random {
 public:
  static void InitState(uint32_t seed);
  // An integer in [min, maxExclusive); min when the range is empty. With max < min the
  // result lies in (max, min].
  static int Range(int min, int maxExclusive);
  // A float in [min, maxInclusive].
  static float Range(float min, float maxInclusive);
  // A float in [0, 1], both ends included.
  static float value();
  // The next raw 32-bit output.
  static uint32_t NextUInt();

  struct State {
    uint32_t s0, s1, s2, s3;
  };
  static State state();
  static void SetState(State s);
};

}  // namespace engine
