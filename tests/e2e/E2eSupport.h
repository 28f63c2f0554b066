/*
 * Programs are started as child processes and what they print is collected in files, so a test
 * judges a run by its exit code and by the text left behind. Spawn is the base step; RunToEnd adds
 * waiting with a deadline, and RunBot, Prefs and Admin add a command line and parse the result.
 * ServerProcess does its own spawning because it needs the child's standard output on a pipe to
 * learn the port. The fixture's folder ties the runs together: the bot and Prefs use the same data
 * folder, so one sees what the other stored.
 */
#pragma once
// What the end-to-end suites share: running the real binaries with their output in a file,
// a tesmaru-server on a free loopback port, and a fixture with a temporary folder that runs
// the bot and reads the stored preferences.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace e2e {

// TESMARU_BIN names the folder of the programs itself, while the build folder gets "bin" added:
// /opt/t gives /opt/t/tesmaru, but a build folder /b gives /b/bin/tesmaru.
inline fs::path BinDir() {
  const char* bin = std::getenv("TESMARU_BIN");
  return bin ? fs::path(bin) : fs::path(TESMARU_BINARY_DIR) / "bin";
}

inline std::string ReadFile(const fs::path& path) {
  // A file that cannot be opened reads as an empty string, so callers see a missing log as empty
  // text.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The pointers lead into the strings of `args`, which must therefore outlive the result and stay
// unchanged. The null at the end is how the started program finds the end of its arguments.
inline std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// Starts a program with its output in `logFile`; its process id, or 0 when it cannot start.
inline pid_t Spawn(std::vector<std::string> args, const fs::path& logFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The actions run in the child in the order they were added: descriptor 1 must already be the
  // log when 2 is made a copy of it. Sharing one open file keeps both streams in one sequence
  // instead of overwriting each other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  std::vector<char*> argv = Argv(args);
  // posix_spawn takes argv[0] as a path and does not search PATH, so callers pass full paths.
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

// Runs a program with its output in `logFile`; its exit code, or -1 when it did not end
// by itself within `timeout` (it is killed then).
inline int RunToEnd(std::vector<std::string> args, const fs::path& logFile, std::chrono::seconds timeout) {
  const pid_t pid = Spawn(std::move(args), logFile);
  if (pid == 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  // With WNOHANG, waitpid gives 0 as long as the child runs, which lets the loop look at the
  // deadline about every 20 ms.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // SIGKILL cannot be ignored, so this wait ends soon; it also collects the child, which would
      // otherwise stay behind as a zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A child ended by a signal gives -1 too, the same as a time-out or a failed start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// True when something accepts connections on 127.0.0.1:port.
inline bool Listening(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

// tesmaru-server on a free loopback port, stopped when this goes.
class ServerProcess {
 public:
  // Its log goes to `logFile`.
  // `extra` goes after the usual arguments (--tls-cert FILE --tls-key FILE serves https).
  bool Start(const fs::path& dataDir, const fs::path& configFile, const fs::path& logFile, std::string& error,
             const std::vector<std::string>& extra = {}) {
    int out[2];
    if (pipe(out) != 0) return error = "pipe", false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Port 0 lets the kernel pick a free port, so parallel runs do not collide; the real number is
    // known only from the line the server prints.
    std::vector<std::string> args = {(BinDir() / "tesmaru-server").string(), "serve", "--listen", "127.0.0.1:0",
                                     "--data", dataDir.string(), "--config", configFile.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const bool tls = !extra.empty() && std::find(extra.begin(), extra.end(), "--tls-cert") != extra.end();
    std::vector<char*> argv = Argv(args);
    const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its writing end: otherwise the read below would wait forever if the
    // server ended without printing a line, instead of seeing the end of the pipe.
    close(out[1]);
    if (rc != 0) {
      close(out[0]);
      m_pid = 0;
      return error = "cannot start tesmaru-server", false;
    }
    // Its first line says where it listens: "... listening on 127.0.0.1:PORT".
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const std::size_t at = line.find("listening on ");
    // m_pid stays set here, so the destructor still stops a server that started but printed
    // something else.
    if (at == std::string::npos) return error = "no address from tesmaru-server: " + line, false;
    std::string address = line.substr(at + 13);
    if (address.rfind("http", 0) != 0) address = (tls ? "https://" : "http://") + address;
    if (address.back() != '/') address += '/';
    m_url = address;
    return true;
  }
  ~ServerProcess() {
    // kill with process id 0 would signal the whole process group of the test, so a server that
    // never started must be skipped.
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      int status = 0;
      waitpid(m_pid, &status, 0);
    }
  }
  const std::string& url() const { return m_url; }

 private:
  pid_t m_pid = 0;
  std::string m_url;
};

class BotE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time in separate folders.
    m_dir = fs::temp_directory_path() / ("tesmaru-e2e-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    ASSERT_TRUE(fs::exists(BinDir() / "tesmaru")) << "bin/tesmaru is not built";
  }
  void TearDown() override {
    // The folder of a failed test is kept, with its logs and stores, to be looked into.
    if (!HasFailure()) fs::remove_all(m_dir);
  }

  struct BotRun {
    int exitCode = -1;
    nlohmann::json summary;
    std::string log;
  };

  // `name` only tells the log and the summary apart. The data folder is the same for each run in a
  // test, so a later run goes on from what an earlier one stored.
  BotRun RunBot(const std::string& name, std::vector<std::string> extra = {}, int levels = 0) {
    BotRun run;
    const fs::path summary = m_dir / (name + "-summary.json");
    const fs::path log = m_dir / (name + ".log");
    std::vector<std::string> args = {(BinDir() / "tesmaru").string(), "--headless", "--bot", "--levels",
                                     std::to_string(levels),
                                     "--summary", summary.string(), "--data-dir", (m_dir / "data").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    run.exitCode = RunToEnd(args, log, std::chrono::seconds(240));
    run.log = ReadFile(log);
    // Parsing without exceptions turns a missing or broken summary into a discarded value, so
    // tests check the exit code before they look into it.
    run.summary = nlohmann::json::parse(ReadFile(summary), nullptr, false);
    return run;
  }

  // The stored preferences of the data folder, as --print-prefs shows them.
  nlohmann::json Prefs(const std::string& name) {
    const fs::path log = m_dir / (name + ".log");
    const int rc = RunToEnd({(BinDir() / "tesmaru").string(), "--headless", "--data-dir", (m_dir / "data").string(),
                             "--print-prefs"},
                            log, std::chrono::seconds(30));
    EXPECT_EQ(rc, 0) << ReadFile(log);
    std::istringstream lines(ReadFile(log));
    nlohmann::json prefs;
    for (std::string line; std::getline(lines, line);) {
      // Log lines share the file with the preferences, so only lines opening with a brace are
      // parsed, and the last one wins. Without such a line the result is null.
      if (!line.empty() && line.front() == '{') prefs = nlohmann::json::parse(line, nullptr, false);
    }
    return prefs;
  }

  // `tesmaru-server admin --data DIR <command> --json`, parsed.
  nlohmann::json Admin(const fs::path& serverData, const std::string& command) {
    // The file is named after the command, so a repeated command overwrites its earlier output.
    // All of that output must be JSON, error stream included, or the result is a discarded value.
    const fs::path log = m_dir / ("admin-" + command + ".json");
    const int rc = RunToEnd({(BinDir() / "tesmaru-server").string(), "admin", "--data", serverData.string(), command,
                             "--json"},
                            log, std::chrono::seconds(30));
    EXPECT_EQ(rc, 0) << ReadFile(log);
    return nlohmann::json::parse(ReadFile(log), nullptr, false);
  }

  fs::path WriteFile(const std::string& name, const std::string& text) {
    const fs::path path = m_dir / name;
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the path is handed to a program.
    std::ofstream(path) << text;
    return path;
  }

  fs::path m_dir;
};

}  // namespace e2e
