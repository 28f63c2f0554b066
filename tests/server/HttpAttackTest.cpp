// The real server under the attacks a public address sees: slow clients, huge headers, a
// burst of connections, thousands of idle ones, and a stop while slow clients hold on.
// Deadlines are generous so that a loaded two-core machine passes; each case is bounded.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/server/GameClient.h"
#include "tests/server/RawHttp.h"
#include "tests/server/ServerProcess.h"

namespace server::test {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

const std::string kConfigBody = std::string("param=") + R"({"gameKey":"5e0068efa60c5c753fdaf33b75326cbd"})";

// Raises this process's file limit (inherited by the server it starts); false when the
// hard limit does not allow `wanted`.
bool RaiseFileLimit(rlim_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur >= wanted) return true;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) return false;
  limit.rlim_cur = wanted;
  return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

long StatusKb(pid_t pid, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return -1;
}

// Milliseconds until a normal configuration request on a new connection is answered 200,
// or -1 when it is not.
double ConfigRequestMs(int port) {
  const auto start = Clock::now();
  RawConnection c(port);
  if (!c.ok() || !c.Send(FormRequest("/qelvorn_2/login/getSystemConfigList", kConfigBody))) return -1;
  RawAnswer a = c.Read(10);
  if (a.status != 200 || a.body.find("localMsgSecret") == std::string::npos) return -1;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Clients that send a request one byte at a time, never finishing within the test.
class Dribblers {
 public:
  Dribblers(int port, int count) {
    for (int i = 0; i < count; ++i) {
      m_connections.emplace_back(port);
      m_connections.back().Send("POST /qelvorn_2/login/getSystemConfigList HTTP/1.1\r\n");
    }
    m_thread = std::thread([this] {
      while (!m_stop) {
        for (auto& c : m_connections) c.Send("X");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    });
  }
  ~Dribblers() {
    m_stop = true;
    m_thread.join();
  }

 private:
  std::vector<RawConnection> m_connections;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

TEST(HttpAttackTest, SlowClientsBeyondTheWorkerCountHoldUpNoOne) {
  ServerProcess server;
  const int threads = 4;
  server.Start({{"server", {{"threads", threads}, {"ioThreads", 2}, {"requestSeconds", 60}}},
                {"video", {{"minWatchSeconds", 0}}}});
  Dribblers slow(server.port(), threads + 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // A precomputed answer and a signed-in round trip through the store, both with the
  // slow clients attached.
  const double ms = ConfigRequestMs(server.port());
  EXPECT_GE(ms, 0);
  EXPECT_LT(ms, 1000);
  GameClient client(server.port());
  client.FetchConfig();
  const auto start = Clock::now();
  json login = client.TapLogin("tap-slow");
  EXPECT_EQ(login["code"], 0);
  EXPECT_EQ(client.Call("ad/startVideo", {{"token", login["token"]}})["code"], 0);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
}

TEST(HttpAttackTest, TwentyMegabytesOfHeadersAreRefusedInLittleMemory) {
  ServerProcess server;
  server.Start({{"server", {{"ioThreads", 2}}}});
  ASSERT_GT(ConfigRequestMs(server.port()), -1);
  const long before = StatusKb(server.pid(), "VmRSS:");
  ASSERT_GT(before, 0);
  // Three clients at once, each sending 20 MB of header lines in 64 KiB writes.
  std::vector<std::thread> attackers;
  std::atomic<int> refused{0};
  for (int i = 0; i < 3; ++i) {
    attackers.emplace_back([&] {
      RawConnection c(server.port());
      const std::string lines = [] {
        std::string s;
        while (s.size() < 64 * 1024) s += "X-Filler: " + std::string(1000, 'f') + "\r\n";
        return s;
      }();
      bool sent = c.Send("GET /healthz HTTP/1.1\r\nHost: h\r\n");
      for (std::size_t done = 0; sent && done < 20u * 1024 * 1024; done += lines.size()) {
        pollfd p{c.fd(), POLLIN, 0};
        if (poll(&p, 1, 0) > 0) break;  // answered already
        sent = c.Send(lines);
      }
      if (c.Read(10).status == 431) ++refused;
    });
  }
  for (auto& t : attackers) t.join();
  EXPECT_EQ(refused, 3);
  const long peak = StatusKb(server.pid(), "VmHWM:");
  EXPECT_LT(peak - before, 50 * 1024) << "resident before " << before << " kB, peak " << peak << " kB";
  EXPECT_GT(ConfigRequestMs(server.port()), -1);
  EXPECT_NE(server.Log().find("status=431 code=- ms=- note=\"header over 8192 bytes\""), std::string::npos);
}

TEST(HttpAttackTest, AThousandConnectionsOpenedAtOnceAreAllAnswered) {
  ASSERT_TRUE(RaiseFileLimit(4096)) << "the file limit does not allow 1000 connections";
  ServerProcess server;
  server.Start({{"server", {{"ioThreads", 2}}}});
  constexpr int kCount = 1000;
  std::vector<RawConnection> connections(kCount);
  for (auto& c : connections) ASSERT_TRUE(c.Connect(server.port()));
  const std::string request = FormRequest("/qelvorn_2/login/getSystemConfigList", kConfigBody);
  for (auto& c : connections) ASSERT_TRUE(c.Send(request));
  int answered = 0;
  for (auto& c : connections) answered += c.Read(30).status == 200;
  EXPECT_EQ(answered, kCount);
}

TEST(HttpAttackTest, SigtermWithSlowClientsAttachedExitsWithinTheStopDeadline) {
  ServerProcess server;
  server.Start({{"server", {{"ioThreads", 2}, {"threads", 4}, {"stopSeconds", 2}, {"requestSeconds", 60}}}});
  Dribblers slow(server.port(), 40);
  std::vector<RawConnection> idle;
  for (int i = 0; i < 20; ++i) idle.emplace_back(server.port());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto start = Clock::now();
  server.Terminate();
  EXPECT_EQ(server.Wait(), 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_GE(seconds, 1.5) << "the slow clients were given their time";
  EXPECT_LT(seconds, 6) << "stopSeconds is 2";
  EXPECT_NE(server.Log().find("stop deadline reached: closing"), std::string::npos) << server.Log();
}

TEST(HttpAttackTest, TenThousandIdleConnectionsLeaveTheServerAnswering) {
  constexpr int kIdle = 10000;
  if (!RaiseFileLimit(kIdle + 512)) GTEST_SKIP() << "the hard file limit is below " << kIdle + 512;
  ServerProcess server;
  server.Start({{"server",
                 {{"ioThreads", 2}, {"requestSeconds", 120}, {"maxConnections", 20000}, {"maxConnectionsPerAddress", 0}}}});
  std::vector<RawConnection> idle(kIdle);
  const auto start = Clock::now();
  int opened = 0;
  for (auto& c : idle) opened += c.Connect(server.port());
  ASSERT_EQ(opened, kIdle);
  std::printf("opened %d idle connections in %.2f s\n", kIdle,
              std::chrono::duration<double>(Clock::now() - start).count());
  // Normal requests go on being answered, quickly, with every idle one attached...
  for (int i = 0; i < 5; ++i) {
    const double ms = ConfigRequestMs(server.port());
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 1000);
  }
  // ...and the idle ones were kept (a sample of them is served too).
  int served = 0;
  for (int i = 0; i < kIdle; i += 500) {
    served += idle[i].Send("GET /healthz HTTP/1.1\r\nHost: h\r\n\r\n") && idle[i].Read(10).status == 200;
  }
  EXPECT_EQ(served, kIdle / 500);
  const long rss = StatusKb(server.pid(), "VmRSS:");
  std::printf("server resident with %d connections: %ld kB\n", kIdle, rss);
}

}  // namespace
}  // namespace server::test
