#pragma once
// The game's wall clock: the current local and UTC date-times and whole-second timestamps
// counted from 1970-01-01 00:00 in local and in UTC terms. Init sets both epochs; before
// it they are the zero date 0001-01-01 00:00, so timestamps count from there.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "client/core/DateTime.h"
#include "client/core/Singleton.h"

namespace tesmaru {

class TimeManager : public Singleton<TimeManager> {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  void Init();
  // Back to the state before Init: zero epochs, nothing remembered (tests, a restart).
  void Reset();

  // Current local wall-clock reading (the process's time zone, TZ).
  DateTime GetDateTime() const;
  DateTime GetUtcDateTime() const;

  // The local (UTC) epoch plus `elapsedSeconds`; the last argument's result is kept and
  // returned again while the argument repeats.
  DateTime GetTime(std::uint64_t elapsedSeconds);
  DateTime GetUtcTime(std::uint64_t elapsedSeconds);

  // Whole seconds from the local (UTC) epoch to `dateTime`, the fraction cut off towards
  // zero; a negative difference comes back as its two's-complement bit pattern.
  std::uint64_t GetTimeStamp(const DateTime& dateTime) const;
  std::uint64_t GetUtcTimeStamp(const DateTime& dateTime) const;

  std::uint32_t serverStartTimeZone() const { return m_serverStartTimeZoneOffSetHours; }
  void setServerStartTimeZone(std::uint32_t hours) { m_serverStartTimeZoneOffSetHours = hours; }

  // Where "now" comes from; the system clock unless replaced (tests). An empty function
  // restores the system clock.
  void SetClock(Clock clock);

 protected:
  friend class Singleton<TimeManager>;
  TimeManager() = default;

 private:
  std::chrono::system_clock::time_point Now() const;
  static std::uint64_t SecondsBetween(const DateTime& from, const DateTime& to);

  Clock m_clock;
  std::uint32_t m_serverStartTimeZoneOffSetHours = 0;
  DateTime m_startLocalDateTime;
  DateTime m_startUtcDateTime;
  // Cleared by Init, so that a result computed against the zero epoch is not served later.
  std::optional<std::uint64_t> m_lastElapsedSeconds;
  DateTime m_lastDateTime;
  std::optional<std::uint64_t> m_localElapsedSeconds;
  DateTime m_UtcDt;
};

}  // namespace tesmaru
