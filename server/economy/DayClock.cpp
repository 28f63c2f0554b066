/*
 * Shifts times by the fixed offset and counts days or formats them in UTC, so the host's own time
 * zone plays no part.
 */
#include "server/economy/DayClock.h"

#include <cstdio>
#include <ctime>

namespace server {
namespace {
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

// Rounds towards minus infinity, where plain division rounds towards zero: -1 ms falls in day -1,
// not day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}  // namespace

std::int64_t DayClock::DayOf(std::int64_t ms) const { return FloorDiv(ms + m_offsetMs, kDayMs); }

std::int64_t DayClock::DayStart(std::int64_t day) const { return day * kDayMs - m_offsetMs; }

std::string DayClock::Format(std::int64_t ms) const {
  std::time_t seconds = static_cast<std::time_t>(FloorDiv(ms + m_offsetMs, 1000));
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

}  // namespace server
