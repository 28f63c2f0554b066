/*
 * Runs the game's server as a child process on this machine and makes sure it is reachable before
 * the launcher goes on. Start prepares the folder and log, spawns the binary, reads the address it
 * prints on its standard output, and then polls its health page; a failure after the spawn stops
 * the child again. The address has to come first, because the health check uses the base URL built
 * from it. m_pid and m_stdout carry the child between the methods, and m_pid returns to -1 once
 * the child has been reaped.
 */
#include "BundledServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/net/UrlPolicy.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestScheduler.h"

// POSIX leaves this declaration to the program. Passing it to posix_spawn gives the server the
// launcher's own environment.
extern char** environ;

namespace fs = std::filesystem;

namespace tesmaru::launcher {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Reads errno at the time of the call, so it must directly follow the failed call, before a close
// or other cleanup can change the value.
std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

// May block for the default grace period while the child ends; with no child it returns at once.
BundledServer::~BundledServer() { Stop(); }

// Blocks until the server answers or timeoutSeconds have passed. On false, `error` holds the
// reason.
bool BundledServer::Start(const std::string& binary, const std::string& dataDir, std::string& error,
                          double timeoutSeconds) {
  if (running()) {
    error = "the bundled server is already running";
    return false;
  }
  if (::access(binary.c_str(), X_OK) != 0) {
    error = "the bundled server " + binary + " cannot be run (" + std::strerror(errno) +
            "); build the tesmaru-server target or pass --server URL";
    return false;
  }
  // The server makes its folder owner-only itself; it is made here first because its log
  // file lives in it.
  const fs::path serverDir = fs::path(dataDir) / "server";
  // A folder left by an earlier run is fine and keeps its mode. mkdir makes one level only, so
  // dataDir must already exist.
  if (::mkdir(serverDir.c_str(), 0700) != 0 && errno != EEXIST) {
    error = ErrnoText("cannot create " + serverDir.string());
    return false;
  }
  m_logPath = (serverDir / "server.log").string();
  const int log = ::open(m_logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (log < 0) {
    error = ErrnoText("cannot open " + m_logPath);
    return false;
  }
  int out[2];
  // Close-on-exec keeps the original descriptors out of the server. The copies that dup2 makes for
  // its outputs do not inherit the flag and stay open.
  if (::pipe2(out, O_CLOEXEC) != 0) {
    error = ErrnoText("cannot make a pipe");
    ::close(log);
    return false;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is empty, standard output goes to the pipe for the address line, and standard
  // error goes to the log.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, log, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // It stays in the launcher's process group, so that a Ctrl-C or a closed terminal stops
  // it too even when the launcher cannot; signals start unblocked and at their defaults.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGPIPE);
  // Ignored signals stay ignored across exec. If the launcher ignored SIGTERM, a server that
  // inherited this could miss the polite request in Stop and be killed after the grace period.
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // The mask and the default set take effect only with these flags.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  const std::string data = serverDir.string() + "/";
  // --parent: the server stops when the game ends, even when the game is killed outright.
  std::vector<std::string> args = {binary, "serve", "--listen", "127.0.0.1:0", "--data", data,
                                   "--parent", std::to_string(::getpid())};
  // The pointers refer to the strings in args, which must stay unchanged until the spawn is done.
  // The list has to end with a null.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, binary.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(out[1]);
  ::close(log);
  // posix_spawn returns its error number instead of setting errno, hence strerror(rc).
  if (rc != 0) {
    ::close(out[0]);
    error = "cannot start " + binary + ": " + std::strerror(rc);
    return false;
  }
  m_pid = pid;
  // Only the read end is kept. Had the launcher left its write end open, ReadAddress would never
  // see the end of the output when the server dies.
  m_stdout = out[0];

  const auto start = Clock::now();
  std::string address;
  // Both waits share one budget: if the address takes 3 of 10 seconds, the health check has 7
  // left.
  if (!ReadAddress(timeoutSeconds, address, error) ||
      !WaitHealthy(timeoutSeconds - SecondsSince(start), error)) {
    error += " (server log: " + m_logPath + ")";
    Stop(2.0);
    return false;
  }
  return true;
}

// Asks without blocking whether the child has ended, and reaps it if so. Clearing m_pid then
// matters, since the system may reuse the number and Stop would signal a stranger. `error` is
// written only when the result is true.
bool BundledServer::Exited(std::string& error) {
  int status = 0;
  if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
  m_pid = -1;
  error = WIFEXITED(status) ? "the bundled server stopped with exit code " + std::to_string(WEXITSTATUS(status))
                            : "the bundled server was killed by signal " + std::to_string(WTERMSIG(status));
  return true;
}

// Collects output until the first newline, as the line may arrive in pieces, and sets m_baseUrl
// from it.
bool BundledServer::ReadAddress(double timeoutSeconds, std::string& address, std::string& error) {
  const auto start = Clock::now();
  std::string line;
  for (;;) {
    const std::size_t nl = line.find('\n');
    if (nl != std::string::npos) {
      line.resize(nl);
      break;
    }
    const double left = timeoutSeconds - SecondsSince(start);
    if (left <= 0) {
      error = "the bundled server did not report its address in time";
      return false;
    }
    pollfd p{m_stdout, POLLIN, 0};
    // The added millisecond keeps a remainder such as 0.0004 s from becoming a zero timeout, which
    // would make the loop spin.
    const int ready = ::poll(&p, 1, static_cast<int>(left * 1000) + 1);
    if (ready < 0 && errno != EINTR) {
      error = ErrnoText("waiting for the bundled server");
      return false;
    }
    // A timeout or an interrupting signal leads back to the top, where the time left is worked out
    // again.
    if (ready <= 0) continue;
    char buf[256];
    const ssize_t n = ::read(m_stdout, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Closed output usually means it has ended; give it a moment to be reaped for its status.
      for (int i = 0; i < 100; ++i) {
        // A hundred tries 10 ms apart give the child about one second, so the message can name its
        // exit code or signal.
        if (Exited(error)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      error = "the bundled server closed its output before reporting its address";
      return false;
    }
    line.append(buf, static_cast<std::size_t>(n));
    // Bounds what is stored when the output never brings a newline.
    if (line.size() > 4096) {
      error = "the bundled server's first line is too long";
      return false;
    }
  }
  constexpr std::string_view kPrefix = "listening on ";
  if (line.rfind(kPrefix, 0) != 0) {
    error = "unexpected first line from the bundled server: \"" + line + "\"";
    return false;
  }
  address = line.substr(kPrefix.size());
  m_baseUrl = "http://" + address + "/";
  std::string why;
  if (!engine::UrlPolicy::IsLoopbackUrl(m_baseUrl) || !engine::UrlPolicy::IsAllowedBaseUrl(m_baseUrl, &why)) {
    error = "the bundled server reported an address that is not on this machine: " + address;
    m_baseUrl.clear();
    return false;
  }
  return true;
}

// Asks again about every 50 ms, since a server that has printed its address may not answer yet. A
// child that has died ends the wait early with its status.
bool BundledServer::WaitHealthy(double timeoutSeconds, std::string& error) {
  const auto start = Clock::now();
  engine::WebRequestScheduler scheduler;
  std::string last;
  while (SecondsSince(start) < timeoutSeconds) {
    if (Exited(error)) return false;
    auto request = engine::WebRequest::Get(m_baseUrl + "healthz");
    // A short limit for each request lets a stuck one be replaced by a new try within the overall
    // time.
    request->SetTimeoutSeconds(2);
    request->Send(scheduler);
    while (!request->isDone() && SecondsSince(start) < timeoutSeconds) scheduler.WaitAndPump(50);
    if (request->isDone() && request->error().empty() && request->responseCode() == 200) return true;
    last = request->error().empty() ? "status " + std::to_string(request->responseCode()) : request->error();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  error = "the bundled server did not answer its health check in time (" + last + ")";
  return false;
}

// Asks with SIGTERM first and kills only after graceSeconds. The result is the raw wait status, to
// be read with WIFEXITED and its companions, or -1 when there was no child.
int BundledServer::Stop(double graceSeconds) {
  if (m_stdout >= 0) {
    ::close(m_stdout);
    m_stdout = -1;
  }
  if (m_pid <= 0) return -1;
  int status = 0;
  ::kill(m_pid, SIGTERM);
  const auto start = Clock::now();
  for (;;) {
    const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    // An error other than an interruption means there is no child left to wait for, so waiting on
    // would be pointless.
    if (done == m_pid || (done < 0 && errno != EINTR)) break;
    if (SecondsSince(start) > graceSeconds) {
      ::kill(m_pid, SIGKILL);
      // SIGKILL cannot be caught or ignored, so this wait may block; it reaps the child and leaves
      // no zombie.
      while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  m_pid = -1;
  return status;
}

}  // namespace tesmaru::launcher
