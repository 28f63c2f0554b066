// Runs the real bin/tesmaru (from TESMARU_BIN, else the build's bin/) on fresh data folders.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

// Runs the game as a child process and judges it by its exit code, its output and the files it
// leaves in its data folder. The fixture gives each test a folder of its own and removes it
// afterwards. Run goes through the shell and blocks until the child has ended, so the game runs it
// starts carry a short --seconds limit. The lock test needs a game that stays alive meanwhile, so
// it starts that one with posix_spawn and hands it this environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The exit code stays -1 when the pipe cannot be opened or the command did not exit normally, so
// it cannot be mistaken for a code the game returned.
struct RunResult {
  int exitCode = -1;
  std::string out;  // stdout and stderr together
};

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("TESMARU_BIN");
    m_binary = fs::path(bin ? bin : TESMARU_BINARY_DIR "/bin") / "tesmaru";
    ASSERT_TRUE(fs::exists(m_binary)) << m_binary << " is not built";
    // The process id keeps test programs running at the same time apart, the test name keeps the
    // tests of one program apart. An old folder of the same name is cleared first, so the data
    // folder really is fresh.
    m_dir = fs::temp_directory_path() / ("tesmaru-launch-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // The arguments are fixed by the tests themselves (no outside input reaches the shell).
  RunResult Run(const std::string& args) {
    RunResult result;
    std::string command = Quote(m_binary.string());
    command += ' ';
    command += args;
    // popen reads a single stream, so stderr is merged in; otherwise error messages would bypass
    // the checks on the output.
    command += " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.out.append(buffer.data(), n);
    // pclose waits for the child and returns a wait status, not the exit code itself, hence the
    // macros. The output has been read to its end before this, so the child is not cut off while
    // writing.
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }
  // Single quotes keep spaces and shell characters in a path literal. The path must not contain a
  // single quote itself, as that would end the quoting.
  static std::string Quote(const std::string& path) {
    std::string quoted(1, '\'');
    quoted += path;
    quoted += '\'';
    return quoted;
  }
  std::string DataDir() const { return Quote((m_dir / "data").string()); }

  fs::path m_binary;
  fs::path m_dir;
};

TEST_F(LauncherTest, AFreshDataFolderGetsTheDefaultPreferencesAndLaterRunsKeepThem) {
  // No server answers (a closed loopback port), so the start-up sequence stores nothing more.
  RunResult run = Run("--headless --seconds 1 --server http://127.0.0.1:9/ --data-dir " + DataDir());
  ASSERT_EQ(run.exitCode, 0) << run.out;
  struct stat info {};
  ASSERT_EQ(::stat((m_dir / "data").c_str(), &info), 0);
  // The mask drops the file type bits from st_mode. What remains must be 0700: the owner has full
  // access, group and others none.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  RunResult printed = Run("--data-dir " + DataDir() + " --print-prefs");
  ASSERT_EQ(printed.exitCode, 0) << printed.out;
  // The merged output must be pure JSON, so a stray log line on stderr would fail the parse too.
  const auto prefs = nlohmann::json::parse(printed.out);
  EXPECT_EQ(prefs, nlohmann::json::parse(
                       R"({"MusicSwitch":1,"SoundSwitch":1,"CurLevel":1,"CurTplId":0,"WechatOpenId":"","Uuid":""})"));

  // A later run keeps what is stored: progress written by the game survives the next start.
  ASSERT_EQ(Run("--headless --seconds 0.1 --server http://127.0.0.1:9/ --data-dir " + DataDir()).exitCode, 0);
  EXPECT_EQ(nlohmann::json::parse(Run("--data-dir " + DataDir() + " --print-prefs").out), prefs);
}

TEST_F(LauncherTest, WithoutADisplayItSaysSoAndRunsHeadless) {
  // SDL's X11 and Wayland drivers find no display, so no window can be opened.
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Copies are taken because changing the environment may invalidate the pointers getenv returned.
  // Afterwards the pointers serve just as flags, so a variable that was unset is not put back as
  // an empty one.
  std::string savedDisplay = display ? display : "", savedWayland = wayland ? wayland : "";
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  // The child inherits this process's environment, so the variables are missing just for this run
  // and are restored before the first check.
  RunResult run = Run("--seconds 0.05 --data-dir " + DataDir());
  if (display) ::setenv("DISPLAY", savedDisplay.c_str(), 1);
  if (wayland) ::setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("no window could be opened; running headless"), std::string::npos) << run.out;
}

TEST_F(LauncherTest, WithoutTheBotScreenshotsStillRecordTheLoadingScreenAndTheLastFrame) {
  const fs::path shots = m_dir / "shots";
  RunResult run = Run("--headless --seconds 1 --server http://127.0.0.1:9/ --data-dir " + DataDir() +
                      " --screenshot-dir " + Quote(shots.string()));
  EXPECT_EQ(run.exitCode, 0) << run.out;
  for (const char* name : {"LoadingUIRoot.png", "final.png"}) {
    std::ifstream png(shots / name, std::ios::binary);
    // Zero-filled, so a missing or short file compares unequal to the eight-byte PNG signature.
    // The picture itself is not examined.
    char magic[8] = {};
    png.read(magic, sizeof magic);
    EXPECT_EQ(std::string(magic, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << name << "\n" << run.out;
  }
}

TEST_F(LauncherTest, ASecondGameOnTheSameDataFolderIsRefusedUntilTheFirstHasEndedEvenByACrash) {
  // Not quoted, unlike DataDir(): posix_spawn passes arguments without a shell, so quotes would
  // become part of the path.
  const std::string data = (m_dir / "data").string();
  const std::string bin = m_binary.string();
  // The list must end in a null pointer, and its entries point into bin and data, which have to
  // outlive the call. Sixty seconds keep the first game alive during the checks until it is
  // killed.
  const char* argv[] = {bin.c_str(), "--headless", "--seconds", "60", "--server", "http://127.0.0.1:9/",
                        "--data-dir", data.c_str(), nullptr};
  pid_t first = 0;
  // Spawned without a shell in between, so the id in first is the game's own: it can be compared
  // with the lock file and killed directly. posix_spawn returns an error number, with 0 for
  // success.
  ASSERT_EQ(::posix_spawn(&first, bin.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  // The first game writes its process id into the lock file once it holds the lock.
  const std::string pid = std::to_string(first);
  bool locked = false;
  // Polls for about 30 seconds at most (3000 waits of 10 ms). A missing or half-written file just
  // does not match yet, and the next round reads it again.
  for (int i = 0; i < 3000 && !locked; ++i) {
    std::ifstream in(m_dir / "data" / "tesmaru.lock");
    std::string text;
    std::getline(in, text);
    locked = text == pid;
    if (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // FAIL returns from the test at once, so the child is killed and reaped first; otherwise it
  // would run on while TearDown deletes its folder.
  if (!locked) {
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    FAIL() << "the first game did not take the lock";
  }

  RunResult second = Run("--headless --seconds 0 --server http://127.0.0.1:9/ --data-dir " + DataDir());
  EXPECT_EQ(second.exitCode, 1) << second.out;
  EXPECT_EQ(second.out, "tesmaru: another tesmaru is already running with the data folder " + data + " (process " +
                            pid + ")\n");
  // Reading the preferences is no second game.
  EXPECT_EQ(Run("--data-dir " + DataDir() + " --print-prefs").exitCode, 0);

  // Killed outright, the first game leaves no lock behind.
  ::kill(first, SIGKILL);
  int status = 0;
  // kill merely sends the signal; waiting here makes sure the process is gone before the third
  // start tries the lock.
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  RunResult third = Run("--headless --seconds 0 --server http://127.0.0.1:9/ --data-dir " + DataDir());
  EXPECT_EQ(third.exitCode, 0) << third.out;
}

TEST_F(LauncherTest, BadCommandLinesAndSettingsAreRefusedWithAMessage) {
  struct Case {
    const char* args;
    int exitCode;
    const char* message;
  };
  // The route decides the code: the same missing CA file gives 2 as --ca-file but 1 as --set
  // caFile. Each message is a fragment searched for in the output.
  const Case cases[] = {
      {"--frobnicate", 2, "unknown option"},
      {"--seconds", 2, "needs a value"},
      {"--seconds -1", 2, "--seconds needs a number"},
      {"--log-level loud", 2, "--log-level must be"},
      {"--set nosuchkey=1", 2, "unknown setting"},
      {"--server ftp://example.com/", 2, "must start with http"},
      {"--bot --think -1", 2, "--think needs a number of seconds"},
      {"--think 2", 2, "are for the bot"},
      {"--settings /nonexistent/tesmaru.json", 1, "cannot read settings file"},
      {"--ca-file /nonexistent/ca.pem", 2, "cannot read the CA file /nonexistent/ca.pem"},
      {"--set caFile=/nonexistent/ca.pem", 1, "cannot read the CA file"},
      {"--ca-file=", 2, "--ca-file needs a file"},
  };
  for (const auto& c : cases) {
    // The case goes last, because a bare --seconds lacks its value just when nothing follows it.
    RunResult run = Run("--headless --seconds 0 --data-dir " + DataDir() + " " + c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << "\n" << run.out;
  }
  RunResult help = Run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--print-prefs"), std::string::npos);
}

}  // namespace
