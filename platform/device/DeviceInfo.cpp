/*
 * Collects facts about the machine from small text files under a root folder, going on to another
 * source or a default when one gives nothing. QueryFrom does the work in one pass and returns a
 * snapshot that does not change later. The graphics part is copied from process-wide state behind
 * a mutex, so SetGraphics must run before a query that is to show its values.
 */
#include "platform/device/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace platform {
namespace {

// Created on first use, so it is ready even when called while other statics are still being
// initialized.
std::mutex& GraphicsMutex() {
  static std::mutex mutex;
  return mutex;
}

DeviceInfo::Graphics& GraphicsState() {
  static DeviceInfo::Graphics graphics;
  return graphics;
}

// Reads to the end of the stream instead of asking for the size, because files in /proc report a
// size of 0. A file that cannot be opened reads as empty.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string Trim(std::string s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// The value of the first "key : value" line whose key is `key`, or empty.
std::string Field(const std::string& text, const std::string& key, int* count = nullptr) {
  std::istringstream lines(text);
  std::string line, found;
  int seen = 0;
  while (std::getline(lines, line)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || Trim(line.substr(0, colon)) != key) continue;
    // Keeps the first value but scans on to count the matches: eight "processor" lines give a
    // count of 8.
    if (seen++ == 0) found = Trim(line.substr(colon + 1));
  }
  if (count) *count = seen;
  return found;
}

// Stops at the first character that is no digit, so "16384000 kB" gives 16384000. Text without a
// leading number gives 0.
long long ParseLeadingNumber(const std::string& text) {
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  return end == text.c_str() ? 0 : v;
}

// Vendors often leave the DMI product name at a placeholder; such names say nothing.
bool IsPlaceholderModel(const std::string& name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* junk : {"to be filled by o.e.m.", "system product name", "default string", "not applicable",
                           "none", "unknown", "o.e.m."}) {
    if (lower == junk) return true;
  }
  return lower.empty();
}

}  // namespace

DeviceInfo DeviceInfo::Query() { return QueryFrom("/"); }

DeviceInfo DeviceInfo::QueryFrom(const std::string& root) {
  const std::string base = root.empty() || root.back() == '/' ? root : root + "/";
  DeviceInfo info;

  const long long memKb = ParseLeadingNumber(Field(ReadFile(base + "proc/meminfo"), "MemTotal"));
  if (memKb > 0) {
    info.systemMemoryMB = static_cast<int>(memKb / 1024);
  } else {
    // This fallback asks the running system, so it ignores `root`.
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) info.systemMemoryMB = static_cast<int>((long long)pages * pageSize / (1024 * 1024));
  }

  const std::string cpuinfo = ReadFile(base + "proc/cpuinfo");
  int processors = 0;
  Field(cpuinfo, "processor", &processors);
  // hardware_concurrency may return 0 when it cannot tell, hence the minimum of 1 below.
  if (processors <= 0) processors = static_cast<int>(std::thread::hardware_concurrency());
  info.processorCount = processors > 0 ? processors : 1;

  info.processorType = Field(cpuinfo, "model name");
  // Many ARM kernels write no "model name" line, so other sources follow, ending with the
  // machine's architecture.
  if (info.processorType.empty()) info.processorType = Field(cpuinfo, "Hardware");
  if (info.processorType.empty()) {
    utsname u{};
    info.processorType = uname(&u) == 0 ? u.machine : "unknown";
  }

  const long long maxKhz =
      ParseLeadingNumber(Trim(ReadFile(base + "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")));
  if (maxKhz > 0) {
    // The file holds kHz: 4200000 becomes 4200 MHz.
    info.processorFrequencyMHz = static_cast<int>(maxKhz / 1000);
  } else {
    // The value has a fraction, which the parser drops: "2893.202" gives 2893.
    info.processorFrequencyMHz = static_cast<int>(ParseLeadingNumber(Field(cpuinfo, "cpu MHz")));
  }

  info.deviceModel = Trim(ReadFile(base + "sys/devices/virtual/dmi/id/product_name"));
  // A missing file leaves the name empty, which also counts as a placeholder.
  if (IsPlaceholderModel(info.deviceModel)) info.deviceModel = kDefaultModel;

  info.graphics = CurrentGraphics();
  return info;
}

void DeviceInfo::SetGraphics(Graphics graphics) {
  std::lock_guard lock(GraphicsMutex());
  GraphicsState() = std::move(graphics);
}

DeviceInfo::Graphics DeviceInfo::CurrentGraphics() {
  // The copy to return is made before the lock is released.
  std::lock_guard lock(GraphicsMutex());
  return GraphicsState();
}

}  // namespace platform
