#pragma once
// A wall-clock date and time as a count of 100-ns ticks since 0001-01-01 00:00:00 (the
// proleptic Gregorian calendar). It carries no zone: the difference of two readings is
// taken on the readings alone, whatever zone each was read in.
#include <cstdint>

namespace tesmaru {

struct DateTime {
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;

  std::int64_t ticks = 0;

  // Ticks of the given civil date and time; month 1-12, day 1-31.
  static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0, std::int64_t subSecondTicks = 0);
  // Ticks of 1970-01-01 00:00:00.
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  DateTime AddSeconds(std::int64_t seconds) const { return {ticks + seconds * kTicksPerSecond}; }
  DateTime AddTicks(std::int64_t delta) const { return {ticks + delta}; }

  bool operator==(const DateTime&) const = default;
};

}  // namespace tesmaru
