/*
 * Checks a date type that counts ticks from year 1 and a manager that turns dates into timestamps
 * and back, against a fixed clock and zone. Until Init runs, the manager counts from the zero
 * date; afterwards it counts from 1970, so the point where a test calls Init decides what its
 * numbers mean. The fixture puts back the process-wide TZ setting when a test ends.
 */
#include "client/core/TimeManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

using tesmaru::DateTime;
using tesmaru::TimeManager;

namespace {

// Gives each fixture a manager of its own, so every test begins in the state before Init.
struct FreshTimeManager : TimeManager {};

// Runs the test at UTC+8 (POSIX "UTC-8") and restores the zone afterwards.
class TimeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string because the setenv call below may invalidate the pointer
    // getenv returned.
    if (const char* tz = std::getenv("TZ")) m_savedTz = tz;
    setenv("TZ", "UTC-8", 1);
    tzset();
    // 2023-11-14 22:13:20.5 UTC
    clock.SetClock([] { return std::chrono::system_clock::from_time_t(1'700'000'000) + std::chrono::milliseconds(500); });
  }
  void TearDown() override {
    if (m_savedTz) setenv("TZ", m_savedTz->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

  FreshTimeManager clock;
  std::optional<std::string> m_savedTz;
  static constexpr std::uint64_t kUnix = 1'700'000'000;
  static constexpr std::uint64_t kSecondsTo1970 = 62'135'596'800;
};

TEST(DateTimeTest, CivilDatesCountTicksFromYearOne) {
  EXPECT_EQ(DateTime::FromCivil(1, 1, 1).ticks, 0);
  EXPECT_EQ(DateTime::FromCivil(1970, 1, 1).ticks, DateTime::kUnixEpochTicks);
  // 2024 is a leap year, so 29 February lies between the dates and the span is two days.
  const auto leapSpan = DateTime::FromCivil(2024, 3, 1).ticks - DateTime::FromCivil(2024, 2, 28).ticks;
  EXPECT_EQ(leapSpan, 2 * 86400 * DateTime::kTicksPerSecond);
  EXPECT_EQ(DateTime::FromCivil(2000, 1, 1, 12, 30, 15, 7).ticks - DateTime::FromCivil(2000, 1, 1).ticks,
            (12 * 3600 + 30 * 60 + 15) * DateTime::kTicksPerSecond + 7);
}

TEST_F(TimeManagerTest, BeforeInitTimestampsCountFromTheZeroDate) {
  const std::uint64_t stamp = clock.GetTimeStamp(clock.GetDateTime());
  EXPECT_EQ(stamp, kSecondsTo1970 + kUnix + 28800);
  // The zero epoch itself, independently of the clock: 1970-01-01 lies kSecondsTo1970 after it.
  EXPECT_EQ(clock.GetTimeStamp(DateTime::FromCivil(1970, 1, 1)), kSecondsTo1970);
  EXPECT_EQ(clock.GetUtcTimeStamp(DateTime::FromCivil(1970, 1, 1)), kSecondsTo1970);
}

TEST_F(TimeManagerTest, AfterInitLocalAndUtcTimestampsDifferByTheZoneOffset) {
  clock.Init();
  EXPECT_EQ(clock.GetUtcTimeStamp(clock.GetUtcDateTime()), kUnix);
  EXPECT_EQ(clock.GetTimeStamp(clock.GetDateTime()), kUnix + 28800);
  // 22:13:20.5 UTC plus eight hours is 06:13:20.5 on the next day; the half second is 5,000,000
  // ticks.
  EXPECT_EQ(clock.GetDateTime(), DateTime::FromCivil(2023, 11, 15, 6, 13, 20, 5'000'000));
}

TEST_F(TimeManagerTest, GetTimeAddsSecondsToTheEpochAndInitDropsEarlierResults) {
  EXPECT_EQ(clock.GetTime(0).ticks, 0);  // before Init: the zero date
  clock.Init();
  const DateTime epoch = DateTime::FromCivil(1970, 1, 1);
  // The same argument gave the zero date before Init, so a result kept from then would fail here.
  EXPECT_EQ(clock.GetTime(0), epoch);
  EXPECT_EQ(clock.GetTime(90), epoch.AddSeconds(90));
  EXPECT_EQ(clock.GetTime(90), epoch.AddSeconds(90));
  EXPECT_EQ(clock.GetUtcTime(0), epoch);
  EXPECT_EQ(clock.GetUtcTime(kUnix), epoch.AddSeconds(kUnix));
}

TEST_F(TimeManagerTest, TimestampsTruncateTowardsZeroAndWrapWhenNegative) {
  clock.Init();
  const DateTime epoch = DateTime::FromCivil(1970, 1, 1);
  const std::int64_t oneNine = 19 * DateTime::kTicksPerSecond / 10;
  EXPECT_EQ(clock.GetTimeStamp(epoch.AddTicks(oneNine)), 1u);
  // -1.9 s truncates to -1, which wraps to the largest unsigned value; rounding down to -2 would
  // give one less.
  EXPECT_EQ(clock.GetTimeStamp(epoch.AddTicks(-oneNine)), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(clock.GetUtcTimeStamp(epoch.AddTicks(-oneNine)), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(clock.GetTimeStamp(epoch.AddTicks(-3 * DateTime::kTicksPerSecond)), std::numeric_limits<std::uint64_t>::max() - 2);
}

}  // namespace
