#pragma once
// Slows down guessing at the sign-in form: after a few failures for one operator name or
// from one client address, each further try must wait, twice as long after every failure
// (up to a cap). A success clears the name's and the address's count. Kept in memory, per
// server process; safe from any thread.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace server {

class SignInThrottle {
 public:
  static constexpr int kFreeTries = 3;
  static constexpr std::int64_t kFirstWaitMs = 1000;
  static constexpr std::int64_t kMaxWaitMs = 5 * 60 * 1000;

  // Milliseconds to wait before the next try for this name and address is heard; 0: now.
  std::int64_t WaitMs(const std::string& name, const std::string& peer, std::int64_t now) const;
  void Failed(const std::string& name, const std::string& peer, std::int64_t now);
  void Succeeded(const std::string& name, const std::string& peer);

 private:
  struct Record {
    int failures = 0;
    std::int64_t last = 0;
  };
  std::int64_t WaitFor(const Record& r, std::int64_t now) const;
  void Forget(std::int64_t now);

  mutable std::mutex m_mutex;
  std::map<std::string, Record> m_records;  // "n:<name>" and "a:<address>"
};

}  // namespace server
