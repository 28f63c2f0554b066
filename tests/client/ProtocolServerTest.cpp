// The request queue and the launcher against the real tesmaru-server binary.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "apps/tesmaru/BundledServer.h"
#include "client/net/DesProtect.h"
#include "platform/crypto/Crypto.h"
#include "support/ProtocolFixture.h"

namespace fs = std::filesystem;
using namespace tesmaru;
using tesmaru::launcher::BundledServer;
using tesmaru::test::ResultRecorder;
using nlohmann::json;

namespace {

// The environment variable wins over the build directory. Only an unset variable selects the
// fallback; one that is set but empty is used as it is.
fs::path BinDir() {
  const char* bin = std::getenv("TESMARU_BIN");
  return fs::path(bin ? bin : TESMARU_BINARY_DIR "/bin");
}

// The process id keeps test runs at the same time apart, and the tag keeps the tests of one run
// apart. Leftovers under the same name are deleted first, so a server started here finds no old
// database.
fs::path FreshDir(const std::string& tag) {
  fs::path dir = fs::temp_directory_path() / ("tesmaru-net-" + std::to_string(::getpid()) + "-" + tag);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

bool PortAccepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// A file that cannot be opened gives an empty string, so the caller's search for a log line fails
// instead of this helper.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test its own server process and data directory, and drives it through the same
// request queue the game uses.
class ProtocolServerTest : public test::ProtocolFixture {
 protected:
  void SetUp() override {
    ProtocolFixture::SetUp();
    m_dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string error;
    // If the start fails, the test body is skipped, but TearDown still runs.
    ASSERT_TRUE(m_server.Start((BinDir() / "tesmaru-server").string(), m_dir.string(), error)) << error;
  }
  void TearDown() override {
    EXPECT_EQ(m_server.Stop(), 0);  // a clean exit on SIGTERM
    ProtocolFixture::TearDown();
    // Comes after Stop because the server works in this directory until it has exited.
    fs::remove_all(m_dir);
  }

  // Sends one request through the queue and returns the answer after the standard handling.
  json Exchange(const std::string& path, const json& fields, bool encrypt = true) {
    ResultRecorder r;
    auto p = MakeRequest(m_server.baseUrl(), path, r, encrypt);
    // The json object iterates in key order, not in the order written by the caller: imei, oaid,
    // androidid goes out as androidid, imei, oaid. Values must be integers or strings;
    // get<std::string> throws on anything else.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      if (it->is_number_integer()) p->AddField(it.key(), it->get<int>());
      else p->AddField(it.key(), it->get<std::string>());
    }
    p->Send();
    // ASSERT macros need a void function, so a time-out is recorded here and a null json goes back
    // to the caller, whose contains() check then fails.
    EXPECT_TRUE(RunUntil([&] { return !r.calls.empty(); }, 10000)) << path;
    json answer;
    if (r.calls.empty()) return answer;
    EXPECT_TRUE(manager().ReadStandardResult(r.calls[0].error, r.calls[0].result, answer)) << r.calls[0].result;
    return answer;
  }

  fs::path m_dir;
  BundledServer m_server;
};

// Follows the order a client has to keep: the plain configuration request yields the key, and only
// then can the enciphered login and the request that carries its token be sent.
TEST_F(ProtocolServerTest, ConfigurationInPlainThenEncipheredRequestsRoundTrip) {
  // The account object is shared, so a key left in it could hide a failure to take the key from
  // the configuration answer.
  UserInfoManager::instance().encryptKey.clear();
  manager().Restart();
  const json config =
      Exchange("login/getSystemConfigList", {{"gameKey", platform::crypto::Md5Hex("10000qelvorn_2")}}, false);
  ASSERT_TRUE(config.contains("localMsgSecret"));
  const std::string secret = config["localMsgSecret"];
  // The key is the eight characters after the first one, so nine are the minimum: "x12345678"
  // would give "12345678".
  ASSERT_GE(secret.size(), 9u);
  UserInfoManager::instance().encryptKey = secret.substr(1, 8);
  // The answer itself is plain, but this field is a string of enciphered JSON inside it, under the
  // key just derived.
  const auto clientParam = DesProtect::ToDESDecrypt(config.value("clientParam", ""), secret.substr(1, 8));
  ASSERT_TRUE(clientParam.has_value());
  EXPECT_TRUE(json::parse(*clientParam).contains("clientVersion"));

  const json login = Exchange("login/tapLogin", {{"imei", ""},
                                                 {"oaid", ""},
                                                 {"androidid", "a1"},
                                                 {"objectId", "tap-object-1"},
                                                 {"avater", "https://tesmaru.example/a.png"},
                                                 {"nickname", "玩家一"}});
  ASSERT_TRUE(login.contains("token"));
  EXPECT_EQ(login.value("nickname", ""), "玩家一");
  const json video = Exchange("ad/startVideo", {{"token", login["token"].get<std::string>()}});
  EXPECT_FALSE(video.value("videoKey", "").empty());
  // No lock left and the state back at Start show that all three exchanges were fully settled.
  EXPECT_EQ(lockRef(), 0);
  EXPECT_EQ(manager().state(), ProtocolManager::State::Start);
}

TEST(BundledServerTest, ABinaryThatCannotServeIsReportedAndNothingIsLeftRunning) {
  const fs::path dir = FreshDir("bundled-errors");
  struct Case {
    std::string binary;
    const char* message;
  };
  // Two ways to fail: a path with nothing to execute, and a program that does start but exits at
  // once with code 1.
  const Case cases[] = {
      {(dir / "no-such-server").string(), "cannot be run"},
      {"/bin/false", "stopped with exit code 1"},
  };
  for (const auto& c : cases) {
    BundledServer server;
    std::string error;
    EXPECT_FALSE(server.Start(c.binary, dir.string(), error, 5.0)) << c.binary;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_FALSE(server.running());
  }
  fs::remove_all(dir);
}

// The exit code stays -1 if the command could not be started or did not exit normally.
struct LaunchResult {
  int exitCode = -1;
  std::string out;
};

// Runs the launcher to its end and collects standard output and standard error together. The
// arguments pass through a shell, so callers must quote paths themselves.
LaunchResult Launch(const std::string& args) {
  // Fixed arguments from the tests and a temporary path; nothing from outside the test.
  const std::string command = "'" + (BinDir() / "tesmaru").string() + "' " + args + " 2>&1";
  LaunchResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buf{};
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) result.out.append(buf.data(), n);
  // Waits for the command and returns a wait status, not the exit code: on Linux an exit with 2
  // arrives as 512, which WEXITSTATUS turns back into 2.
  const int status = ::pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(ProtocolLauncherTest, WithoutAServerAddressTheBundledServerRunsForTheGameAndStopsWithIt) {
  const fs::path dir = FreshDir("launcher-bundled");
  const LaunchResult run = Launch("--headless --seconds 0.5 --data-dir '" + (dir / "data").string() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string marker = "bundled server listening on http://127.0.0.1:";
  const std::size_t at = run.out.find(marker);
  ASSERT_NE(at, std::string::npos) << run.out;
  // The port is read from the text right after the marker, and atoi stops at the first character
  // that is not a digit. Without digits it gives 0, which the next check catches.
  const int port = std::atoi(run.out.c_str() + at + marker.size());
  ASSERT_GT(port, 0);
  EXPECT_FALSE(PortAccepts(port));  // stopped when the game ended
  // The test never creates the data directory, so finding the database there shows that the run
  // made the whole path.
  EXPECT_TRUE(fs::exists(dir / "data" / "server" / "tesmaru.db"));
  const std::string log = ReadFile(dir / "data" / "server" / "server.log");
  EXPECT_NE(log.find("GET /healthz status=200"), std::string::npos) << log;
  EXPECT_NE(log.find("stopping on SIGTERM"), std::string::npos) << log;
  fs::remove_all(dir);
}

TEST(ProtocolLauncherTest, AServerAddressThatIsNeitherHttpsNorOnThisMachineIsRefusedAtStart) {
  const fs::path dir = FreshDir("launcher-refused");
  struct Case {
    const char* url;
    const char* message;
  };
  // The second address is in a private network, which still does not count as this machine. The
  // last two use https and are refused for other parts of the address.
  const Case cases[] = {
      {"http://example.com/", "Plain http is only allowed to this machine"},
      {"http://10.0.0.7:8080/", "Plain http is only allowed to this machine"},
      {"https://player@game.example.com/", "must not carry a user name"},
      {"https://game.example.com/?debug=1", "must not have a query or fragment"},
  };
  for (const auto& c : cases) {
    const LaunchResult run =
        Launch(std::string("--headless --seconds 0 --data-dir '") + (dir / "data").string() + "' --server '" + c.url + "'");
    EXPECT_EQ(run.exitCode, 2) << c.url << "\n" << run.out;
    EXPECT_NE(run.out.find("the server address is refused"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    // A refused address must end the launch, not make it fall back to the bundled server.
    EXPECT_EQ(run.out.find("bundled server listening"), std::string::npos) << run.out;
  }
  fs::remove_all(dir);
}

}  // namespace
