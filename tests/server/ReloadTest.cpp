// SIGHUP re-reads the configuration file: a valid one is in force for the next requests and
// no connection is dropped; a bad one is refused with the member named and the old one stays.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "platform/crypto/Crypto.h"
#include "tests/server/GameClient.h"
#include "tests/server/LoopbackSocket.h"
#include "tests/server/ServerProcess.h"

namespace server::test {
namespace {

using nlohmann::json;

// One keep-alive connection that sends a request and reads its whole answer.
class KeepAlive {
 public:
  explicit KeepAlive(int port) : m_fd(ConnectLoopbackWithTimeout(port)) {}
  ~KeepAlive() {
    if (m_fd >= 0) close(m_fd);
  }
  bool connected() const { return m_fd >= 0; }

  // The configuration request; the answer's status line and body, or "" when the
  // connection is gone.
  std::string FetchConfig() {
    const std::string body = R"(param={"gameKey":")" + std::string(GameClient::kGameKey) + R"("})";
    const std::string request = "POST /qelvorn_2/login/getSystemConfigList HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: application/x-www-form-urlencoded\r\n"
                                "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    if (send(m_fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return "";
    std::string data;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t length = 0;
    while (true) {
      if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
        const std::size_t at = data.find("Content-Length: ");
        if (at == std::string::npos || at > headEnd) return "";
        length = std::stoul(data.substr(at + 16));
      }
      if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length) break;
      const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
      if (n <= 0) return "";
      data.append(buffer, static_cast<std::size_t>(n));
    }
    return data.substr(0, data.find("\r\n")) + "\n" + data.substr(headEnd + 4, length);
  }

 private:
  int m_fd = -1;
};

// Waits up to five seconds for `text` to appear in the server's log after `from`.
bool LogShows(const ServerProcess& server, const std::string& text, std::size_t from) {
  for (int i = 0; i < 250; ++i) {
    const std::string log = server.Log();
    if (log.size() > from && log.find(text, from) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(ReloadTest, SighupPutsAGoodFileInForceKeepingConnectionsAndRefusesABadOneNamingTheMember) {
  ServerProcess server;
  server.Start({{"account", {{"firstCoins", 1000}}}, {"video", {{"minWatchSeconds", 0}}}});
  KeepAlive connection(server.port());
  ASSERT_TRUE(connection.connected());
  ASSERT_EQ(connection.FetchConfig().rfind("HTTP/1.1 200", 0), 0u);
  GameClient client(server.port());
  client.FetchConfig();
  EXPECT_EQ(client.TapLogin("before")["money"], 1000);

  // A good file: new accounts get the new first coins; the open connection still serves.
  std::ofstream(server.ConfigFile()) << json{{"account", {{"firstCoins", 777}}}}.dump();
  std::size_t mark = server.Log().size();
  server.Signal(SIGHUP);
  ASSERT_TRUE(LogShows(server, "configuration reloaded from " + server.ConfigFile(), mark)) << server.Log();
  EXPECT_EQ(connection.FetchConfig().rfind("HTTP/1.1 200", 0), 0u) << "the connection was dropped";
  EXPECT_EQ(client.TapLogin("after")["money"], 777);
  // The new generation still knows where the server listens (its agreement links).
  const json answer = client.FetchConfig();
  const auto param = platform::crypto::DesDecryptFromBase64(client.key(), answer.value("clientParam", ""));
  ASSERT_TRUE(param.has_value());
  EXPECT_EQ(json::parse(*param).value("private_url", ""),
            "http://127.0.0.1:" + std::to_string(server.port()) + "/pages/privacy.html");

  // A bad member, then an unreadable file: refused, named, and 777 stays.
  const std::pair<std::string, std::string> bad[] = {
      {json{{"account", {{"firstCoin", 5}}}}.dump(), "account.firstCoin"},
      {"{\"account\": ", "not valid JSON"},
  };
  for (const auto& [text, named] : bad) {
    std::ofstream(server.ConfigFile()) << text;
    mark = server.Log().size();
    server.Signal(SIGHUP);
    ASSERT_TRUE(LogShows(server, "configuration not reloaded", mark)) << server.Log();
    const std::string log = server.Log().substr(mark);
    EXPECT_NE(log.find(named), std::string::npos) << log;
  }
  EXPECT_EQ(client.TapLogin("refused")["money"], 777);
  EXPECT_EQ(connection.FetchConfig().rfind("HTTP/1.1 200", 0), 0u);

  // A setting the running server cannot change is named as waiting for a restart.
  std::ofstream(server.ConfigFile()) << json{{"account", {{"firstCoins", 555}}}, {"server", {{"threads", 3}}}}.dump();
  mark = server.Log().size();
  server.Signal(SIGHUP);
  ASSERT_TRUE(LogShows(server, "configuration reloaded", mark)) << server.Log();
  EXPECT_NE(server.Log().find("server.threads takes effect at the next restart", mark), std::string::npos)
      << server.Log();
  EXPECT_EQ(client.TapLogin("third")["money"], 555);
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
}  // namespace server::test
