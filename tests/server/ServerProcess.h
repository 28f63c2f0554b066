#pragma once
// Runs the real tesmaru-server binary on a free loopback port with a temporary data
// folder, for the tests that go over HTTP.
#include <sys/types.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace server::test {

class ServerProcess {
 public:
  // A fresh data folder under the system's temp folder, removed by the destructor.
  ServerProcess();
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  static std::string Binary();

  // Writes `config` and starts "serve" (with `extraArgs` after the usual ones); fails the
  // test if no address line comes.
  void Start(const nlohmann::json& config = nlohmann::json::object(),
             const std::vector<std::string>& extraArgs = {});
  // SIGKILL, as a crash would end it; waits for it to be gone.
  void Kill();
  // Sends SIGTERM without waiting; Wait collects the exit status afterwards.
  void Terminate() const;
  // Sends `signal` (SIGHUP: re-read the configuration).
  void Signal(int signal) const;
  // The configuration file Start wrote and the server reads.
  std::string ConfigFile() const { return m_root + "/config.json"; }
  int Wait();
  // SIGTERM, then waits; returns the exit status (or -1 when it did not exit cleanly).
  int Stop();

  // Runs "admin --data DIR args..." and returns its exit code, with its stdout in `out`.
  int Admin(const std::vector<std::string>& args, std::string& out) const;
  // The same on any folder (`out` gets stdout).
  static int RunAdmin(const std::string& dataDir, const std::vector<std::string>& args, std::string& out);

  int port() const { return m_port; }
  pid_t pid() const { return m_pid; }
  const std::string& dataDir() const { return m_dataDir; }
  // The folder beside the data folder, for a test's own files.
  const std::string& root() const { return m_root; }
  // Everything the server wrote to stderr so far.
  std::string Log() const;

 private:
  std::string m_root;
  std::string m_dataDir;
  std::string m_logFile;
  pid_t m_pid = -1;
  int m_port = 0;
};

}  // namespace server::test
