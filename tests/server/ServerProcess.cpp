/*
 * Drives a real server process for the tests. The constructor makes a temporary folder that holds
 * the data folder, configuration and log; Start writes the configuration, spawns the binary
 * through Spawn and learns the port from the first line on its stdout. m_pid is the state the
 * other calls share: it is above zero while there is a child to signal and collect, and -1
 * otherwise, so stopping twice is harmless. RunAdmin stands apart: it runs a second, short-lived
 * process on a data folder and collects its output from a file.
 */
#include "tests/server/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

extern char** environ;

namespace server::test {
namespace {

// Reads one line from `fd`, waiting at most `ms` in all.
std::string ReadLine(int fd, int ms) {
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    // Slices of 50 ms bring the loop back to the deadline check; a timeout and an interrupted poll
    // are both just tried again.
    if (poll(&p, 1, 50) <= 0) continue;
    char c;
    // End of file breaks out too, so a server that dies early ends the wait at once, with whatever
    // text had arrived.
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') break;
    line += c;
  }
  return line;
}

// Returns 0 or an error number, as posix_spawn does; `pid` is meaningful only after 0. A negative
// `outFd` leaves the child on the caller's stdout.
int Spawn(const std::vector<std::string>& args, int outFd, const std::string& errFile, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  // O_APPEND keeps the log of an earlier Start when the same object starts the server again.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  std::vector<char*> argv;
  // The pointers borrow the strings in `args`, which must stay unchanged until posix_spawn
  // returns.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

}  // namespace

ServerProcess::ServerProcess() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tesmaru-server-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a mutable buffer.
  m_root = mkdtemp(pattern.data());
  m_dataDir = m_root + "/data";
  m_logFile = m_root + "/server.log";
}

ServerProcess::~ServerProcess() {
  if (m_pid > 0) Stop();
  std::error_code ignored;
  std::filesystem::remove_all(m_root, ignored);
}

std::string ServerProcess::Binary() {
  if (const char* dir = std::getenv("TESMARU_BIN")) return std::string(dir) + "/tesmaru-server";
  return TESMARU_BINARY_DIR "/bin/tesmaru-server";
}

void ServerProcess::Start(const nlohmann::json& config, const std::vector<std::string>& extraArgs) {
  const std::string configFile = ConfigFile();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // server reads it.
  std::ofstream(configFile) << config.dump(2);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t pid = -1;
  std::vector<std::string> args{Binary(), "serve", "--listen", "127.0.0.1:0", "--data", m_dataDir, "--config", configFile};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  int rc = Spawn(args, pipeFds[1], m_logFile, pid);
  // With the parent's copy of the write end closed, ReadLine sees end of file when the child
  // exits.
  close(pipeFds[1]);
  ASSERT_EQ(rc, 0) << "cannot start " << Binary();
  // Set before the address is checked, so the destructor also stops a server that started but
  // announced nothing.
  m_pid = pid;
  std::string line = ReadLine(pipeFds[0], 10000);
  close(pipeFds[0]);
  const std::string prefix = "listening on 127.0.0.1:";
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << "first line: " << line << "\nlog:\n" << Log();
  m_port = std::stoi(line.substr(prefix.size()));
}

int ServerProcess::Stop() {
  if (m_pid <= 0) return -1;
  Terminate();
  return Wait();
}

void ServerProcess::Kill() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGKILL);
  int status = 0;
  waitpid(m_pid, &status, 0);
  // Once collected, the pid may be reused by the system, so it must not be signalled again.
  m_pid = -1;
}

void ServerProcess::Terminate() const {
  if (m_pid > 0) kill(m_pid, SIGTERM);
}

void ServerProcess::Signal(int signal) const {
  if (m_pid > 0) kill(m_pid, signal);
}

int ServerProcess::Wait() {
  if (m_pid <= 0) return -1;
  int status = 0;
  pid_t pid = m_pid;
  m_pid = -1;
  // 500 rounds of 20 ms allow about 10 seconds; after that the server is killed and the result is
  // -1, as for a death by signal.
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

int ServerProcess::Admin(const std::vector<std::string>& args, std::string& out) const {
  return RunAdmin(m_dataDir, args, out);
}

int ServerProcess::RunAdmin(const std::string& dataDir, const std::vector<std::string>& args, std::string& out) {
  std::vector<std::string> argv{Binary(), "admin", "--data", dataDir};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string pattern = (std::filesystem::temp_directory_path() / "tesmaru-admin-XXXXXX").string();
  const std::string scratch = mkdtemp(pattern.data());
  std::string outFile = scratch + "/admin.out";
  // A file, unlike a pipe, takes output of any length while the parent sits in waitpid.
  int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  int rc = Spawn(argv, fd, scratch + "/admin.err", pid);
  close(fd);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  std::ifstream in(outFile);
  std::stringstream text;
  text << in.rdbuf();
  out = text.str();
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  if (rc != 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ServerProcess::Log() const {
  // The server writes its request lines in batches a few milliseconds apart: give the
  // lines of requests already answered the time to arrive.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::ifstream in(m_logFile);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace server::test
