/*
 * Checks which addresses SystemBrowser passes to xdg-open and how it starts and watches child
 * processes. The fixture swaps the launcher for a recorder, so Open does its checking and logging
 * without starting a program. The BrowserSpawn tests go below that layer and run real programs,
 * polling for up to five seconds because the effect can come after the call has returned.
 */
#include "platform/browser/SystemBrowser.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

using platform::SystemBrowser;

namespace {

// Records what would have been started instead of starting it.
class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetLauncher returns the launcher it replaces, which TearDown puts back. The lambda captures
    // this, so it must not stay installed once the fixture is gone.
    m_previous = SystemBrowser::SetLauncher([this](const std::vector<std::string>& argv, std::string* error) {
      launched.push_back(argv);
      if (!launcherWorks && error) *error = "no such program";
      return launcherWorks;
    });
  }
  void TearDown() override { SystemBrowser::SetLauncher(m_previous); }

  std::vector<std::vector<std::string>> launched;
  bool launcherWorks = true;

 private:
  SystemBrowser::Launcher m_previous;
};

}  // namespace

TEST_F(BrowserTest, OpensHttpAndHttpsAddressesWithXdgOpen) {
  for (const char* url : {"https://example.com/privacy.html", "HTTP://127.0.0.1:8080/a?b=c#d",
                          "https://例子.中国/用户协议", "https://user@host.example/x", "https://[::1]:9/"}) {
    // The list must start empty for each address, or the check for exactly one launch would count
    // earlier ones.
    launched.clear();
    EXPECT_TRUE(SystemBrowser::Open(url)) << url;
    ASSERT_EQ(launched.size(), 1u) << url;
    // The address has to arrive as one argument and unchanged, with its upper-case scheme or
    // non-ASCII host kept as typed.
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", url}));
  }
}

TEST_F(BrowserTest, RefusesEverythingElseAndLogsIt) {
  // The entry with an embedded NUL gives its length, 20 characters plus the NUL and the x, because
  // a plain C string would end at the NUL and become a valid address.
  const std::string refused[] = {
      "market://details?id=com.vexlo.tesmaru",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "-https://example.com",
      "--help",
      "https://exa mple.com/",
      std::string("https://example.com/\n--version"),
      "https://example.com/\t",
      std::string("https://example.com/\0x", 22),
      "https://example.com/\x7f",
      "https:\\\\evil.example",
      "https://",
      "http:///path",
      "https://:443/",
      "https://user@/x",
      "ftp://example.com/",
      "www.example.com",
      "",
  };
  for (const std::string& url : refused) {
    // A new capture for each address keeps an earlier refusal message from satisfying the check
    // below.
    engine::LogCapture log;
    launched.clear();
    EXPECT_FALSE(SystemBrowser::Open(url)) << url;
    EXPECT_TRUE(launched.empty()) << url;
    EXPECT_TRUE(log.Contains("SystemBrowser: refused to open")) << url;
  }
}

TEST_F(BrowserTest, ALauncherThatFailsIsReported) {
  launcherWorks = false;
  engine::LogCapture log;
  EXPECT_FALSE(SystemBrowser::Open("https://example.com/"));
  EXPECT_TRUE(log.Contains("no such program"));
}

TEST(BrowserSpawn, StartsProgramsDirectlyWithoutAShell) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tesmaru-browser-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // A shell would expand $(echo y) and end the command at the semicolon, creating "xy" instead of
  // this name. That is why both names are checked afterwards.
  const std::string literal = (dir / "x$(echo y);z").string();
  std::string error;
  ASSERT_TRUE(SystemBrowser::SpawnDetached({"touch", literal}, &error)) << error;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!std::filesystem::exists(literal) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(std::filesystem::exists(literal));  // the argument reached the program as it was
  EXPECT_FALSE(std::filesystem::exists(dir / "xy"));
  std::filesystem::remove_all(dir);

  // A program that can't be found must be reported by the call itself, with its name in the error
  // text.
  EXPECT_FALSE(SystemBrowser::SpawnDetached({"tesmaru-no-such-program-xyz"}, &error));
  EXPECT_NE(error.find("tesmaru-no-such-program-xyz"), std::string::npos);
  EXPECT_FALSE(SystemBrowser::SpawnDetached({}, &error));
}

TEST(BrowserSpawn, AWatchedProgramTellsHowItEndedAndWritesNothingToTheTerminal) {
  struct Case {
    std::vector<std::string> argv;
    bool opened;
    const char* error;
  };
  // The cases cover a clean exit, an exit code other than zero and death by a signal. In the last,
  // $$ is the shell's own process id, so it kills itself and leaves no exit code.
  const Case cases[] = {
      {{"true"}, true, ""},
      {{"sh", "-c", "echo no browser found; echo xdg-open: no method available >&2; exit 3"}, false,
       "sh exited with 3"},
      {{"sh", "-c", "kill -9 $$"}, false, "sh was stopped by a signal"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto result = std::make_shared<SystemBrowser::OpenResult>();
    std::string error;
    ASSERT_TRUE(SystemBrowser::SpawnWatched(c.argv, result, &error)) << error;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!result->done() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Both captures end before the checks, so that failure messages from here on reach the
    // terminal.
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    // After a timeout the test stops here instead of judging a program that hasn't ended.
    ASSERT_TRUE(result->done()) << c.argv.back();
    EXPECT_EQ(result->opened(), c.opened) << c.argv.back();
    EXPECT_EQ(result->error(), c.error) << c.argv.back();
    EXPECT_EQ(out, "") << c.argv.back();
  }
}
