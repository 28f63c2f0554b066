// The seedable generator: same seed, same draws; ranges keep their bounds.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Random.h"

namespace {

using engine::Random;

// The generator keeps one static state, so each test seeds it before drawing and the results do
// not depend on what ran earlier. The tests then compare whole sequences, or draw many times and
// check bounds and coverage.
std::vector<uint32_t> Draw(uint32_t seed, int n) {
  Random::InitState(seed);
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(Random::NextUInt());
  return out;
}

TEST(CoreRandomTest, SameSeedGivesTheSameSequence) {
  EXPECT_EQ(Draw(42, 50), Draw(42, 50));
  EXPECT_NE(Draw(42, 50), Draw(43, 50));
  Random::InitState(7);
  int a = Random::Range(0, 1000);
  // Taken after the first draw, so restoring it replays b, while seeding again replays a.
  Random::State s = Random::state();
  int b = Random::Range(0, 1000);
  Random::SetState(s);
  EXPECT_EQ(Random::Range(0, 1000), b);
  Random::InitState(7);
  EXPECT_EQ(Random::Range(0, 1000), a);
}

TEST(CoreRandomTest, IntegerRangesExcludeTheMaximum) {
  struct Case {
    int min, max, lo, hi;
  };
  // An empty range such as 4 to 4 returns its minimum. With swapped ends the second argument is
  // still the excluded one, so 5 to 0 gives 1 to 5.
  const Case cases[] = {{0, 5, 0, 4},       {-3, 2, -3, 1},   {10, 11, 10, 10},
                        {4, 4, 4, 4},       {5, 0, 1, 5},     {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX - 1}};
  Random::InitState(1234);
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.lo) << c.min << ".." << c.max;
      ASSERT_LE(v, c.hi) << c.min << ".." << c.max;
      seen.insert(v);
    }
    // Widened first because the full int range would overflow the subtraction. Only narrow ranges
    // can be expected to show every value in 2000 draws.
    if (int64_t(c.hi) - c.lo < 10) {
      EXPECT_EQ(seen.size(), size_t(c.hi - c.lo + 1)) << "every value drawn";
    }
  }
}

TEST(CoreRandomTest, FloatRangesIncludeBothEnds) {
  Random::InitState(99);
  // Starts inverted so that the first draw replaces both.
  float lo = 1.0f, hi = 0.0f;
  for (int i = 0; i < 20000; ++i) {
    float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    float r = Random::Range(-2.5f, 2.5f);
    ASSERT_GE(r, -2.5f);
    ASSERT_LE(r, 2.5f);
  }
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

}  // namespace
