/*
 * Keeps one four-word generator state that every draw advances, so the order of calls decides the
 * results. Saving with state() and restoring with SetState replays the same draws.
 */
#include "engine/core/Random.h"

#include <algorithm>

namespace engine {
namespace {

Random::State MakeState(uint32_t seed) {
  Random::State s;
  s.s0 = seed;
  // The added 1 keeps the state from being all zero even for seed 0, which would make the
  // generator return 0 forever.
  s.s1 = s.s0 * 1812433253u + 1u;
  s.s2 = s.s1 * 1812433253u + 1u;
  s.s3 = s.s2 * 1812433253u + 1u;
  return s;
}

Random::State& Current() {
  static Random::State state = MakeState(1);
  return state;
}

}  // namespace

void Random::InitState(uint32_t seed) { Current() = MakeState(seed); }

uint32_t Random::NextUInt() {
  State& s = Current();
  uint32_t t = s.s0 ^ (s.s0 << 11);
  s.s0 = s.s1;
  s.s1 = s.s2;
  s.s2 = s.s3;
  s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
  return s.s3;
}

int Random::Range(int min, int maxExclusive) {
  if (min == maxExclusive) return min;
  if (maxExclusive > min) {
    // Widened to 64 bits because the span can exceed an int. Range(0, 3) with a raw output of 7
    // gives 7 % 3 = 1.
    uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(min));
    return static_cast<int>(int64_t(min) + int64_t(NextUInt() % span));
  }
  uint64_t span = uint64_t(int64_t(min) - int64_t(maxExclusive));
  return static_cast<int>(int64_t(min) - int64_t(NextUInt() % span));
}

float Random::value() { return float(NextUInt() & 0x7FFFFFu) / 8388607.0f; }

float Random::Range(float min, float maxInclusive) {
  float r = min + (maxInclusive - min) * value();
  return std::clamp(r, std::min(min, maxInclusive), std::max(min, maxInclusive));
}

Random::State Random::state() { return Current(); }
void Random::SetState(State s) { Current() = s; }

}  // namespace engine
