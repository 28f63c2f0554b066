/*
 * Gathers CPU time, memory, start time, threads and descriptors from /proc and the system's
 * limits, and prints them as metrics. Read starts with every figure at -1 and fills in what it can
 * get; Render passes each one to Figure, which skips those still negative. A source that cannot be
 * read therefore costs its own lines and leaves the rest of the scrape intact.
 */
#include "server/metrics/ProcessFigures.h"

#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace server {

namespace {

// The system's boot time, seconds since the epoch ("btime" of /proc/stat).
double BootTime() {
  std::ifstream in("/proc/stat");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("btime ", 0) == 0) return std::stod(line.substr(6));
  }
  return -1;
}

void Figure(std::string& out, const char* name, const char* type, const char* help, double value) {
  // Negative means the figure was not read; zero is a real value and is printed.
  if (value < 0) return;
  char number[64];
  const auto result = std::to_chars(number, number + sizeof number, value);
  out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n" + name + " " +
         std::string(number, result.ptr) + "\n";
}

}  // namespace

ProcessFigures ProcessFigures::Read() {
  ProcessFigures f;
  const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
  const double page = static_cast<double>(::sysconf(_SC_PAGESIZE));
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name may hold spaces and parentheses: the fields start after the last ')'.
  if (const auto close = text.rfind(')'); close != std::string::npos && ticks > 0) {
    // Skips the parenthesis and the space after it, so the first word is the state field.
    std::istringstream fields(text.substr(close + 2));
    std::vector<std::string> v;
    for (std::string field; fields >> field;) v.push_back(field);
    // v[0] is field 3 (state): field N is v[N - 3].
    if (v.size() > 21) {
      try {
        // User and system time are in clock ticks: at 100 ticks a second, 250 and 50 give 3
        // seconds.
        f.cpuSeconds = (std::stod(v[14 - 3]) + std::stod(v[15 - 3])) / ticks;
        f.threads = std::stod(v[20 - 3]);
        const double boot = BootTime();
        // The field counts ticks from boot, so the boot time is added to get an epoch time;
        // without it the figure stays unread.
        if (boot >= 0) f.startTimeSeconds = boot + std::stod(v[22 - 3]) / ticks;
        f.virtualBytes = std::stod(v[23 - 3]);
        // Resident size is given in pages, unlike the virtual size, which is already in bytes.
        f.residentBytes = std::stod(v[24 - 3]) * page;
      } catch (const std::exception&) {
        // One unreadable number discards all the fields of this file, so no half-filled set is
        // reported.
        f = ProcessFigures{};
      }
    }
  }
  // The error_code overloads report a failure here where the plain ones would throw; openFds then
  // stays at -1.
  std::error_code ec;
  double fds = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    ++fds;
  }
  // The iterator's own descriptor is counted too; it is closed again by now.
  if (!ec) f.openFds = fds > 0 ? fds - 1 : 0;
  rlimit limit{};
  // With no limit set there is no number to report, so maxFds stays at -1.
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    f.maxFds = static_cast<double>(limit.rlim_cur);
  }
  return f;
}

std::string ProcessFigures::Render() const {
  std::string out;
  Figure(out, "process_cpu_seconds_total", "counter", "User and system CPU time spent in seconds.", cpuSeconds);
  Figure(out, "process_resident_memory_bytes", "gauge", "Resident memory size in bytes.", residentBytes);
  Figure(out, "process_virtual_memory_bytes", "gauge", "Virtual memory size in bytes.", virtualBytes);
  Figure(out, "process_start_time_seconds", "gauge", "Start time of the process since the Unix epoch in seconds.",
         startTimeSeconds);
  Figure(out, "process_open_fds", "gauge", "Number of open file descriptors.", openFds);
  Figure(out, "process_max_fds", "gauge", "Maximum number of open file descriptors.", maxFds);
  Figure(out, "process_threads", "gauge", "Number of threads of the process.", threads);
  return out;
}

}  // namespace server
