/*
 * Parses a separated list into switches by position, and answers queries on them and on an
 * independent bit mask. Both are static state, shared by the whole program.
 */
#include "client/config/SwitchSetting.h"

#include <charconv>
#include <string>

#include "client/config/Config.h"
#include "engine/core/Log.h"

namespace tesmaru {

void SwitchSetting::InitMask(int mask) { s_mask = mask; }

void SwitchSetting::InitFromStr(std::string_view str) {
  if (str.empty()) return;
  int handle = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = str.find(Config::kColon, start);
    const std::string_view part = str.substr(start, end == std::string_view::npos ? str.size() - start : end - start);
    int value = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The whole part must parse: "1x" is rejected although from_chars reads its 1.
    if (ec == std::errc() && ptr == part.data() + part.size() && !part.empty()) {
      s_switchDic[handle] = value != 0;
    } else {
      engine::Log::Warning("SwitchSetting: part " + std::to_string(handle) + " is not a number: " + std::string(part));
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
    // The position advances after a bad part too, so in "1:x:1" the last part still sets handle 2.
    ++handle;
  }
}

bool SwitchSetting::IsSwitchOpen(int handle) {
  auto it = s_switchDic.find(handle);
  return it != s_switchDic.end() && it->second;
}

bool SwitchSetting::IsMaskOpen(int handle) {
  // Folds any handle into 0 to 31, negatives included: 33 gives bit 1 and -1 gives bit 31.
  const int bit = ((handle % 32) + 32) % 32;
  return (static_cast<unsigned>(s_mask) >> bit) & 1u;
}

void SwitchSetting::Reset() {
  s_mask = 0;
  s_switchDic.clear();
}

}  // namespace tesmaru
