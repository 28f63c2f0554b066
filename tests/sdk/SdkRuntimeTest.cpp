// The stand-ins' main-thread delivery: reports posted from any thread reach their
// listeners only inside the engine's frame, on the main thread, in order, and a report
// posted while delivering waits for the next frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "sdk/common/SdkRuntime.h"
#include "tests/sdk/SdkTestFixture.h"

namespace sdk::testing {
namespace {

using ::testing::ElementsAre;

class SdkRuntimeTest : public SdkFixture {};

TEST_F(SdkRuntimeTest, ReportsFromAnotherThreadAreDeliveredInTheFrameOnTheMainThreadInOrder) {
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  std::thread sdkThread([&] {
    for (int i = 0; i < 3; ++i) {
      SdkRuntime::Get().Post([&, i] {
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
    }
  });
  sdkThread.join();
  EXPECT_TRUE(order.empty()) << "nothing runs outside a frame";
  EXPECT_EQ(SdkRuntime::Get().pendingCount(), 3u);
  Frame();
  EXPECT_THAT(order, ElementsAre(0, 1, 2));
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(SdkRuntimeTest, AReportPostedWhileDeliveringWaitsForTheNextFrame) {
  std::vector<std::string> seen;
  SdkRuntime::Get().Post([&] {
    seen.push_back("first");
    SdkRuntime::Get().Post([&] { seen.push_back("second"); });
  });
  Frame();
  EXPECT_THAT(seen, ElementsAre("first"));
  Frame();
  EXPECT_THAT(seen, ElementsAre("first", "second"));
}

TEST_F(SdkRuntimeTest, AttachingAgainDoesNotRunTheTimersTwicePerFrame) {
  float advanced = 0.0f;
  int id = SdkRuntime::Get().AddTicker([&](float dt) { advanced += dt; });
  SdkRuntime::Get().AttachTo(engine());  // a second attachment to the same engine
  Frame();
  Frame();
  SdkRuntime::Get().RemoveTicker(id);
  EXPECT_FLOAT_EQ(advanced, 2 * static_cast<float>(kFrame));
}

}  // namespace
}  // namespace sdk::testing
