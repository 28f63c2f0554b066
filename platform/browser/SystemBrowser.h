#pragma once
// Opens web addresses in the desktop's browser with `xdg-open`, started directly through
// posix_spawnp (never through a shell). Only http and https addresses are opened; any other
// text is refused with an error logged. Tests replace the launcher so no browser starts.
// xdg-open's own chatter goes nowhere; whether it found a browser is told by Launch's
// result once it has exited, so the game can say so in one tip.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SystemBrowser {
 public:
  // How an opening ended, written by whichever thread learns it and read on the main one.
  class OpenResult {
   public:
    bool done() const;
    // Done and a browser took the address.
    bool opened() const;
    std::string error() const;
    void Finish(bool opened, std::string error);

   private:
    mutable std::mutex m_mutex;
    bool m_done = false;
    bool m_opened = false;
    std::string m_error;
  };

  // Starts `argv` (argv[0] is the program, found on PATH); false with `error` set when it
  // could not be started.
  using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string* error)>;

  // Opens `url` when it is acceptable and the launcher starts; false otherwise (logged).
  static bool Open(std::string_view url);
  // The same, with the outcome to come: done at once when the address is refused or the
  // launcher could not start; otherwise once xdg-open has exited (opened when it exited 0).
  static std::shared_ptr<const OpenResult> Launch(std::string_view url);

  // True for "http://" or "https://" (any case) followed by a host, with no control
  // characters, spaces or backslashes anywhere; `why` says what is wrong otherwise.
  static bool IsOpenable(std::string_view url, std::string* why = nullptr);

  // Replaces the launcher; an empty one restores the default (SpawnWatched). Returns the
  // previous one.
  static Launcher SetLauncher(Launcher launcher);
  static bool SpawnDetached(const std::vector<std::string>& argv, std::string* error);
  // Starts `argv` with its output and errors sent to /dev/null and finishes `result` when
  // it exits (opened when its exit status is 0). False with `error` set when it could not start.
  static bool SpawnWatched(const std::vector<std::string>& argv, std::shared_ptr<OpenResult> result,
                           std::string* error);
};

}  // namespace platform
