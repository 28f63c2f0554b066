#pragma once
// Opens web addresses in the desktop's browser with `xdg-open`, started directly through
// posix_spawnp (never through a shell). Only http and https addresses are opened; any other
// text is refused with an error logged. Tests replace the launcher so no browser starts.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SystemBrowser {
 public:
  // Starts `argv` (argv[0] is the program, found on PATH); false with `error` set when it
  // could not be started.
  using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string* error)>;

  // Opens `url` when it is acceptable and the launcher starts; false otherwise (logged).
  static bool Open(std::string_view url);

  // True for "http://" or "https://" (any case) followed by a host, with no control
  // characters, spaces or backslashes anywhere; `why` says what is wrong otherwise.
  static bool IsOpenable(std::string_view url, std::string* why = nullptr);

  // Replaces the launcher; an empty one restores the default (posix_spawnp, reaped in the
  // background). Returns the previous one.
  static Launcher SetLauncher(Launcher launcher);
  static bool SpawnDetached(const std::vector<std::string>& argv, std::string* error);
};

}  // namespace platform
