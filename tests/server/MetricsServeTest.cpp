// The running server's figures: on their own listener only, counting the requests it
// answered and the coins it issued, with one JSON object per request in the log.
#include <sys/socket.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/server/GameClient.h"
#include "tests/server/LoopbackSocket.h"
#include "tests/server/ServerProcess.h"

namespace server::test {
namespace {

// GET `path` on a loopback port with "Connection: close"; the whole answer, "" on failure.
std::string Get(int port, const std::string& path) {
  const int fd = ConnectLoopbackWithTimeout(port);
  std::string answer;
  if (fd >= 0) {
    // "Connection: close" is what ends the reading loop below: the server closes after its answer
    // and recv returns 0. On a kept connection the loop would wait for the socket's ten second
    // timeout.
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    // MSG_NOSIGNAL turns a send to a closed connection into an error; otherwise SIGPIPE would end
    // the whole test program.
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char buffer[8192];
      for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    }
  }
  if (fd >= 0) close(fd);
  return answer;
}

// The port of "metrics on http://127.0.0.1:PORT/metrics" in the log, 0 when it is not there.
int MetricsPort(const ServerProcess& server) {
  const std::string marker = "metrics on http://127.0.0.1:";
  // Looks 250 times, 20 ms apart, so it waits about 5 s for the line to appear.
  for (int i = 0; i < 250; ++i) {
    const std::string log = server.Log();
    // atoi stops at the first character that is no digit, here the "/" before "metrics".
    if (const auto at = log.find(marker); at != std::string::npos) return std::atoi(log.c_str() + at + marker.size());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

// Compares whole lines, since a plain search for a figure ending in "1" would also accept one
// ending in "10".
bool HasLine(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l == line) return true;
  return false;
}

TEST(MetricsServeTest, TheMetricsListenerCountsRequestsAndCoinsAndTheLogHasOneJsonObjectPerRequest) {
  ServerProcess server;
  // Port 0 lets the system pick a free port, which is why the real one is read from the log. The
  // 1234 coins are expected again in the signup figure below.
  server.Start({{"account", {{"firstCoins", 1234}}}}, {"--metrics-listen", "127.0.0.1:0", "--log-format", "json"});
  const int metrics = MetricsPort(server);
  ASSERT_GT(metrics, 0) << server.Log();
  ASSERT_NE(metrics, server.port());

  GameClient client(server.port());
  client.FetchConfig();
  ASSERT_EQ(client.TapLogin("counted")["code"], 0);

  const std::string answer = Get(metrics, "/metrics");
  ASSERT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  EXPECT_NE(answer.find("Content-Type: text/plain; version=0.0.4"), std::string::npos) << answer;
  // The client has sent exactly one configuration request and one login, so both counters must
  // stand at 1.
  EXPECT_TRUE(HasLine(answer, R"(tesmaru_http_requests_total{endpoint="login/getSystemConfigList",status="200",code="0"} 1)"))
      << answer;
  EXPECT_TRUE(HasLine(answer, R"(tesmaru_http_requests_total{endpoint="login/tapLogin",status="200",code="0"} 1)"));
  EXPECT_TRUE(HasLine(answer, R"(tesmaru_http_request_duration_seconds_count{endpoint="login/tapLogin"} 1)"));
  EXPECT_TRUE(HasLine(answer, R"(tesmaru_coins_issued_total{source="signup"} 1234)")) << answer;
  // The leading line break ties the name to the start of a line, so a mention inside a "# HELP" or
  // "# TYPE" line does not count.
  EXPECT_NE(answer.find("\nprocess_resident_memory_bytes "), std::string::npos);

  // Not on the public port.
  EXPECT_EQ(Get(server.port(), "/metrics").rfind("HTTP/1.1 404", 0), 0u);

  // Each request is one JSON object on a line of its own.
  server.Stop();
  int requests = 0;
  std::istringstream log(server.Log());
  for (std::string line; std::getline(log, line);) {
    // Lines that do not begin with "{" are passed over, but one that does must parse as an object.
    if (line.empty() || line.front() != '{') continue;
    const auto doc = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(doc.is_object()) << line;
    if (doc.value("path", "") == "/qelvorn_2/login/tapLogin") {
      ++requests;
      // The status is logged as a number, the game's code as a string.
      EXPECT_EQ(doc["status"], 200);
      EXPECT_EQ(doc["code"], "0");
      EXPECT_EQ(doc["listener"], "api");
      EXPECT_TRUE(doc["ms"].is_number());
    }
  }
  EXPECT_EQ(requests, 1) << server.Log();
}

TEST(MetricsServeTest, BadMetricsAndLogOptionsAreUsageErrors) {
  for (const auto& extra : std::vector<std::vector<std::string>>{
           {"--metrics-listen", "nowhere"}, {"--metrics-listen"}, {"--log-format", "xml"}}) {
    std::string command = ServerProcess::Binary() + " serve --listen 127.0.0.1:0 --data /nonexistent-tesmaru";
    for (const auto& a : extra) command += " " + a;
    // std::system returns a wait status, from which WEXITSTATUS takes the exit code.
    EXPECT_EQ(WEXITSTATUS(std::system((command + " 2>/dev/null").c_str())), 2) << command;
  }
}

}  // namespace
}  // namespace server::test
