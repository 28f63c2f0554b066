#pragma once
// The game server that ships beside the launcher (bin/tesmaru-server), run on a free
// loopback port when no server address is set, so that one command plays the whole game.
// It is started without a shell, its bound address read from its first line of output,
// its health checked before the game starts, and it is stopped (SIGTERM, then waited for)
// when the launcher ends. Its log goes to <data dir>/server/server.log.
#include <sys/types.h>

#include <string>

namespace tesmaru::launcher {

class BundledServer {
 public:
  BundledServer() = default;
  // Stops the server if it still runs.
  ~BundledServer();
  BundledServer(const BundledServer&) = delete;
  BundledServer& operator=(const BundledServer&) = delete;

  // Runs `binary serve --listen 127.0.0.1:0 --data <dataDir>/server/` and waits up to
  // `timeoutSeconds` for its address and a healthy answer. False with a message in `error`
  // (the server is stopped again then).
  bool Start(const std::string& binary, const std::string& dataDir, std::string& error, double timeoutSeconds = 15.0);
  // SIGTERM, up to `graceSeconds` for it to finish, then SIGKILL. Returns its exit status
  // as waitpid gives it, or -1 when nothing ran.
  int Stop(double graceSeconds = 10.0);

  bool running() const { return m_pid > 0; }
  pid_t pid() const { return m_pid; }
  // "http://127.0.0.1:PORT/" once started.
  const std::string& baseUrl() const { return m_baseUrl; }
  const std::string& logPath() const { return m_logPath; }

 private:
  bool ReadAddress(double timeoutSeconds, std::string& address, std::string& error);
  bool WaitHealthy(double timeoutSeconds, std::string& error);
  bool Exited(std::string& error);

  pid_t m_pid = -1;
  int m_stdout = -1;
  std::string m_baseUrl;
  std::string m_logPath;
};

}  // namespace tesmaru::launcher
