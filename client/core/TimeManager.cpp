/*
 * Turns clock readings into DateTime values and converts between those and whole seconds counted
 * from an epoch. Both current-time getters draw on one replaceable clock; the local one goes
 * through the C library's zone rules, the UTC one is plain arithmetic. Init has to run before the
 * epoch-based conversions are meaningful.
 */
#include "client/core/TimeManager.h"

#include <ctime>

namespace tesmaru {

namespace {

struct SplitTime {
  std::time_t seconds;
  std::int64_t subTicks;  // 0 .. 9'999'999
};

// Rounds the seconds down, also before 1970, so that subTicks is never negative: -1 tick becomes
// second -1 with 9'999'999 ticks.
SplitTime Split(std::chrono::system_clock::time_point tp) {
  using namespace std::chrono;
  const auto ticks = duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(tp.time_since_epoch()).count();
  std::int64_t seconds = ticks / DateTime::kTicksPerSecond;
  std::int64_t sub = ticks % DateTime::kTicksPerSecond;
  if (sub < 0) {
    sub += DateTime::kTicksPerSecond;
    --seconds;
  }
  return {static_cast<std::time_t>(seconds), sub};
}

}  // namespace

void TimeManager::Init() {
  m_startLocalDateTime = DateTime::FromCivil(1970, 1, 1);
  m_startUtcDateTime = DateTime::FromCivil(1970, 1, 1);
  m_lastElapsedSeconds.reset();
  m_localElapsedSeconds.reset();
}

// A clock given to SetClock and the server zone hours are left as they are.
void TimeManager::Reset() {
  m_startLocalDateTime = {};
  m_startUtcDateTime = {};
  m_lastElapsedSeconds.reset();
  m_localElapsedSeconds.reset();
}

void TimeManager::SetClock(Clock clock) { m_clock = std::move(clock); }

std::chrono::system_clock::time_point TimeManager::Now() const {
  return m_clock ? m_clock() : std::chrono::system_clock::now();
}

DateTime TimeManager::GetDateTime() const {
  const SplitTime now = Split(Now());
  std::tm local{};
  localtime_r(&now.seconds, &local);
  // tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024. localtime_r knows
  // only whole seconds, hence the separate subTicks.
  return DateTime::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec, now.subTicks);
}

DateTime TimeManager::GetUtcDateTime() const {
  const SplitTime now = Split(Now());
  return {DateTime::kUnixEpochTicks + static_cast<std::int64_t>(now.seconds) * DateTime::kTicksPerSecond +
          now.subTicks};
}

DateTime TimeManager::GetTime(std::uint64_t elapsedSeconds) {
  // An empty optional equals no number, so even 0 is computed on the first call.
  if (m_lastElapsedSeconds == elapsedSeconds) return m_lastDateTime;
  m_lastElapsedSeconds = elapsedSeconds;
  m_lastDateTime = m_startLocalDateTime.AddSeconds(static_cast<std::int64_t>(elapsedSeconds));
  return m_lastDateTime;
}

DateTime TimeManager::GetUtcTime(std::uint64_t elapsedSeconds) {
  // Despite its name, m_localElapsedSeconds is the remembered argument of the UTC result.
  if (m_localElapsedSeconds == elapsedSeconds) return m_UtcDt;
  m_localElapsedSeconds = elapsedSeconds;
  m_UtcDt = m_startUtcDateTime.AddSeconds(static_cast<std::int64_t>(elapsedSeconds));
  return m_UtcDt;
}

std::uint64_t TimeManager::SecondsBetween(const DateTime& from, const DateTime& to) {
  // Integer division truncates towards zero, as the timestamp rule wants.
  const std::int64_t seconds = (to.ticks - from.ticks) / DateTime::kTicksPerSecond;
  return static_cast<std::uint64_t>(seconds);
}

// Expects a local reading; at UTC+8 the same instant counts 28800 more here than its UTC reading
// does in GetUtcTimeStamp.
std::uint64_t TimeManager::GetTimeStamp(const DateTime& dateTime) const {
  return SecondsBetween(m_startLocalDateTime, dateTime);
}

std::uint64_t TimeManager::GetUtcTimeStamp(const DateTime& dateTime) const {
  return SecondsBetween(m_startUtcDateTime, dateTime);
}

}  // namespace tesmaru
