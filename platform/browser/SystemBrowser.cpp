/*
 * Opens web addresses outside the game and reports how that went. Launch checks the address, then
 * hands it to the installed launcher or, when there is none, spawns xdg-open. A spawned program is
 * awaited on its own thread, which fills in the shared OpenResult later, so callers poll done()
 * before relying on opened() or error(). One mutex guards the process-wide launcher, and each
 * result has its own.
 */
#include "platform/browser/SystemBrowser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace platform {
namespace {

std::mutex& LauncherMutex() {
  static std::mutex mutex;
  return mutex;
}

// Read and replaced under LauncherMutex. An empty function, the initial state, selects xdg-open.
SystemBrowser::Launcher& CurrentLauncher() {
  static SystemBrowser::Launcher launcher;
  return launcher;
}

// Only `text` is folded to lower case, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The address as it may appear in a log line: control bytes shown as \xNN.
std::string Printable(std::string_view url) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) {
      // The unsigned value keeps both table indices within 0 to 15: a newline, 0x0a, becomes \x0a.
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0x0f];
    } else {
      out += ch;
    }
  }
  return out;
}

bool Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

}  // namespace

bool SystemBrowser::IsOpenable(std::string_view url, std::string* why) {
  if (url.empty()) return Fail(why, "the address is empty");
  // A leading dash would be read by the launched program as an option instead of an address.
  if (url.front() == '-') return Fail(why, "the address begins with '-'");
  for (char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return Fail(why, "the address contains a space or a control character");
    if (c == '\\') return Fail(why, "the address contains a backslash");
  }
  std::size_t rest = 0;
  if (StartsWithNoCase(url, "https://")) {
    rest = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    rest = 7;
  } else {
    return Fail(why, "only http and https addresses are opened");
  }
  const std::size_t hostEnd = url.find_first_of("/?#", rest);
  const std::string_view authority = url.substr(rest, hostEnd == std::string_view::npos ? url.npos : hostEnd - rest);
  const std::size_t at = authority.rfind('@');
  const std::string_view hostPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
  if (hostPort.empty() || hostPort.front() == ':') return Fail(why, "the address has no host");
  return true;
}

bool SystemBrowser::OpenResult::done() const {
  std::lock_guard lock(m_mutex);
  return m_done;
}

bool SystemBrowser::OpenResult::opened() const {
  std::lock_guard lock(m_mutex);
  return m_done && m_opened;
}

std::string SystemBrowser::OpenResult::error() const {
  std::lock_guard lock(m_mutex);
  return m_error;
}

void SystemBrowser::OpenResult::Finish(bool opened, std::string error) {
  std::lock_guard lock(m_mutex);
  m_done = true;
  m_opened = opened;
  m_error = std::move(error);
}

bool SystemBrowser::Open(std::string_view url) {
  std::shared_ptr<const OpenResult> result = Launch(url);
  // A program still running counts as opened; only a failure already known at this point gives
  // false.
  return !result->done() || result->opened();
}

std::shared_ptr<const SystemBrowser::OpenResult> SystemBrowser::Launch(std::string_view url) {
  auto result = std::make_shared<OpenResult>();
  std::string why;
  if (!IsOpenable(url, &why)) {
    engine::Log::Error("SystemBrowser: refused to open \"" + Printable(url) + "\": " + why);
    result->Finish(false, why);
    return result;
  }
  Launcher launcher;
  {
    // Copied under the lock and called after its release, so a launcher may itself call
    // SetLauncher without deadlock.
    std::lock_guard lock(LauncherMutex());
    launcher = CurrentLauncher();
  }
  const std::vector<std::string> argv = {"xdg-open", std::string(url)};
  std::string error;
  bool started;
  if (launcher) {
    started = launcher(argv, &error);
    // A custom launcher's answer is final at once, whereas SpawnWatched leaves the result open for
    // its waiting thread.
    if (started) result->Finish(true, {});
  } else {
    started = SpawnWatched(argv, result, &error);
  }
  if (!started) {
    engine::Log::Error("SystemBrowser: could not open \"" + std::string(url) + "\": " + error);
    result->Finish(false, error);
    return result;
  }
  engine::Log::Info("SystemBrowser: opened " + std::string(url));
  return result;
}

SystemBrowser::Launcher SystemBrowser::SetLauncher(Launcher launcher) {
  std::lock_guard lock(LauncherMutex());
  // The previous launcher goes back to the caller, who can reinstall it later.
  Launcher previous = std::move(CurrentLauncher());
  CurrentLauncher() = std::move(launcher);
  return previous;
}

bool SystemBrowser::SpawnDetached(const std::vector<std::string>& argv, std::string* error) {
  // Nobody reads this result, but the waiting thread needs one to finish, and it still reaps the
  // child.
  return SpawnWatched(argv, std::make_shared<OpenResult>(), error);
}

bool SystemBrowser::SpawnWatched(const std::vector<std::string>& argv, std::shared_ptr<OpenResult> result,
                                 std::string* error) {
  if (argv.empty()) return Fail(error, "no program given");
  // posix_spawnp takes mutable char pointers, so cargv points into this copy, which must stay
  // unchanged until the call returns.
  std::vector<std::string> args = argv;
  std::vector<char*> cargv;
  for (auto& a : args) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  // Without a browser, xdg-open tries every one it knows and says so on the terminal line
  // by line; the game reports the outcome itself.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error code directly, so rc is described here and not errno.
  if (rc != 0) return Fail(error, args[0] + ": " + std::strerror(rc));
  // Waiting here keeps the caller from blocking and the exited child from staying a zombie. The
  // thread shares ownership of the result, so the caller may drop its own pointer early.
  std::thread([pid, result = std::move(result), program = args[0]] {
    int status = 0;
    pid_t waited;
    // A signal can interrupt the wait before the child has exited, so EINTR means wait again.
    while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited != pid) {
      result->Finish(false, program + ": its exit could not be awaited");
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      result->Finish(true, {});
    } else if (WIFEXITED(status)) {
      result->Finish(false, program + " exited with " + std::to_string(WEXITSTATUS(status)));
    } else {
      result->Finish(false, program + " was stopped by a signal");
    }
  }).detach();
  return true;
}

}  // namespace platform
