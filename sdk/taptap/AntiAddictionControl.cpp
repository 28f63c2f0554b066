/*
 * Holds the answer codes that AntiAddictionKit draws, one for each check it accepts. Queued codes
 * are used up in order, then the default repeats; Apply sets both from JSON.
 */
#include "sdk/taptap/AntiAddictionControl.h"

#include <nlohmann/json.hpp>

namespace sdk {

AntiAddictionControl& AntiAddictionControl::Get() {
  static AntiAddictionControl control;
  return control;
}

void AntiAddictionControl::Reset() {
  m_defaultCode = 500;
  m_queued.clear();
}

int AntiAddictionControl::TakeCode() {
  // With 9002 queued and a default of 500, the first call returns 9002 and later ones 500.
  if (m_queued.empty()) return m_defaultCode;
  int code = m_queued.front();
  m_queued.pop_front();
  return code;
}

bool AntiAddictionControl::Apply(const nlohmann::json& settings, std::string& error) {
  if (!settings.is_object()) {
    error = "antiAddiction must be an object";
    return false;
  }
  // Values are gathered in locals and stored after the loop, so a bad key or type leaves the
  // current codes untouched.
  int code = m_defaultCode;
  std::vector<int> queue;
  for (const auto& [key, value] : settings.items()) {
    if (key == "code") {
      if (!value.is_number_integer()) {
        error = "antiAddiction.code must be an integer";
        return false;
      }
      code = value.get<int>();
    } else if (key == "nextCodes") {
      if (!value.is_array()) {
        error = "antiAddiction.nextCodes must be a list of integers";
        return false;
      }
      for (const auto& item : value) {
        if (!item.is_number_integer()) {
          error = "antiAddiction.nextCodes must be a list of integers";
          return false;
        }
        queue.push_back(item.get<int>());
      }
    } else {
      error = "antiAddiction: unknown key \"" + key + "\"";
      return false;
    }
  }
  m_defaultCode = code;
  // This appends, so codes still waiting from earlier are answered before these.
  QueueCodes(queue);
  return true;
}

}  // namespace sdk
