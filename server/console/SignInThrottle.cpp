/*
 * Counts failed sign-ins per name and per address and works out how long the next try must wait.
 * WaitMs only reports the wait, so the caller has to respect it and then report the result through
 * Failed or Succeeded. These three take the mutex; WaitFor and Forget expect it to be held
 * already.
 */
#include "server/console/SignInThrottle.h"

#include <algorithm>

namespace server {
namespace {

// Past this many remembered keys, those quiet for longer than the longest wait are dropped,
// so a flood of made-up names cannot grow the table without bound.
constexpr std::size_t kPruneAbove = 10000;

}  // namespace

std::int64_t SignInThrottle::WaitFor(const Record& r, std::int64_t now) const {
  if (r.failures < kFreeTries) return 0;
  std::int64_t wait = kFirstWaitMs;
  // The third failure waits 1 s, the fourth 2 s, the fifth 4 s; from the twelfth on, the cap of
  // 300 s applies. Stopping at the cap also keeps the doubling from overflowing.
  for (int i = kFreeTries; i < r.failures && wait < kMaxWaitMs; ++i) wait *= 2;
  wait = std::min(wait, kMaxWaitMs);
  return std::max<std::int64_t>(0, r.last + wait - now);
}

std::int64_t SignInThrottle::WaitMs(const std::string& name, const std::string& peer, std::int64_t now) const {
  std::lock_guard lock(m_mutex);
  std::int64_t wait = 0;
  // The prefixes keep a name that looks like an address apart from that address.
  for (const std::string& key : {"n:" + name, "a:" + peer}) {
    auto it = m_records.find(key);
    if (it != m_records.end()) wait = std::max(wait, WaitFor(it->second, now));
  }
  return wait;
}

void SignInThrottle::Failed(const std::string& name, const std::string& peer, std::int64_t now) {
  std::lock_guard lock(m_mutex);
  if (m_records.size() > kPruneAbove) Forget(now);
  for (const std::string& key : {"n:" + name, "a:" + peer}) {
    Record& r = m_records[key];
    ++r.failures;
    r.last = now;
  }
}

void SignInThrottle::Succeeded(const std::string& name, const std::string& peer) {
  std::lock_guard lock(m_mutex);
  m_records.erase("n:" + name);
  m_records.erase("a:" + peer);
}

void SignInThrottle::Forget(std::int64_t now) {
  for (auto it = m_records.begin(); it != m_records.end();)
    it = now - it->second.last > kMaxWaitMs ? m_records.erase(it) : std::next(it);
}

}  // namespace server
