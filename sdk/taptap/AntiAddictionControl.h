#pragma once
// The anti-addiction stand-in's control surface: the code every check answers with
// (500 by default) and a queue of codes for the next checks (e.g. 9002 then 500). The
// "antiAddiction" object of the stand-ins' settings file sets the same.
#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sdk {

class AntiAddictionControl {
 public:
  static AntiAddictionControl& Get();
  void Reset();

  void SetDefaultCode(int code) { m_defaultCode = code; }
  int defaultCode() const { return m_defaultCode; }
  // The next checks answer with these codes, one each, before the default applies again.
  void QueueCodes(const std::vector<int>& codes) { m_queued.insert(m_queued.end(), codes.begin(), codes.end()); }
  // The code for the next check (taken from the queue first).
  int TakeCode();

  bool Apply(const nlohmann::json& settings, std::string& error);

 private:
  AntiAddictionControl() = default;
  int m_defaultCode = 500;
  std::deque<int> m_queued;
};

}  // namespace sdk
