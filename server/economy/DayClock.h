#pragma once
// Days and wall-clock texts in the server's time zone (a fixed offset from UTC), so that
// daily limits turn over at the players' midnight.
#include <cstdint>
#include <string>

namespace server {

class DayClock {
 public:
  explicit DayClock(int utcOffsetMinutes) : m_offsetMs(std::int64_t{utcOffsetMinutes} * 60000) {}

  // Days since 1970-01-01 in the zone for a time in ms since the epoch.
  std::int64_t DayOf(std::int64_t ms) const;
  // The first ms of a day.
  std::int64_t DayStart(std::int64_t day) const;
  // "YYYY-MM-DD HH:MM:SS" in the zone.
  std::string Format(std::int64_t ms) const;

 private:
  std::int64_t m_offsetMs;
};

}  // namespace server
