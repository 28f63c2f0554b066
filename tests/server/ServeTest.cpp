// The serving process itself: a request in flight when SIGTERM arrives is still answered,
// and HTTPS with a certificate.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <httplib.h>

#include "tests/server/ServerProcess.h"

namespace server::test {
namespace {

using nlohmann::json;

// Returns a connected descriptor that the caller must close, or -1. The shutdown test also uses it
// as a probe for whether the port still listens.
int ConnectLoopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Makes one send call and counts a partial write as failure, which suits the short requests used
// here.
bool SendAll(int fd, const std::string& data) {
  return send(fd, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
}

TEST(ServeTest, RequestInFlightAtSigtermIsAnsweredBeforeExit) {
  ServerProcess server;
  server.Start();
  std::string body = R"(param={"gameKey":"5e0068efa60c5c753fdaf33b75326cbd"})";
  int fd = ConnectLoopback(server.port());
  ASSERT_GE(fd, 0);
  // Content-Length announces the full body, so the server has to wait for the part held back.
  // "Connection: close" makes the end of the stream mark the end of the answer.
  std::string head = "POST /qelvorn_2/login/getSystemConfigList HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                     "Content-Type: application/x-www-form-urlencoded\r\nConnection: close\r\n"
                     "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  // Half the body is sent, then the server is told to stop, then the rest follows.
  ASSERT_TRUE(SendAll(fd, head + body.substr(0, 10)));
  // Gives the server time to read the head and the first 10 body bytes, so that the request is
  // really under way when the signal comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  server.Terminate();
  // Lets the shutdown begin before the rest of the body arrives. Sent at once, the rest might
  // complete the request before the server had noticed the signal.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(SendAll(fd, body.substr(10)));
  std::string answer;
  char buffer[4096];
  // Reads until recv returns 0, which is when the server closes the connection.
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  EXPECT_NE(answer.find("\"localMsgSecret\""), std::string::npos);
  // A stop by signal must still end as a normal exit with status 0.
  EXPECT_EQ(server.Wait(), 0);
  EXPECT_LT(ConnectLoopback(server.port()), 0);  // no longer listening
}

TEST(ServeTest, AParentThatIsNotTheStarterOrNoProcessIdIsRefused) {
  // The process id keeps test runs at the same time from sharing a folder.
  const std::string data = ::testing::TempDir() + "serve-parent-" + std::to_string(getpid());
  struct Case {
    std::string parent;
    int exitCode;  // 2: a usage error; 1: refused at start
  };
  // getppid() is whatever started this test: a live process, but not the server's parent.
  const Case cases[] = {{"abc", 2}, {"1", 2}, {"-5", 2}, {"12345678901", 2}, {std::to_string(getppid()), 1}};
  for (const Case& c : cases) {
    // Port 0 lets the system choose a free port, so a server that did start by mistake would not
    // collide with another.
    const std::string command = ServerProcess::Binary() + " serve --listen 127.0.0.1:0 --data " + data +
                                " --parent '" + c.parent + "' >/dev/null 2>&1";
    // system returns a wait status, not the exit code, so it is first checked for a normal exit
    // and then unpacked.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.parent;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.parent;
  }
  std::system(("rm -rf '" + data + "'").c_str());
}

TEST(ServeTest, ServesHttpsWithTheGivenCertificate) {
  ServerProcess server;
  std::string cert = server.root() + "/cert.pem", key = server.root() + "/key.pem";
  // The certificate signs itself, and -nodes leaves the key without a passphrase the server would
  // have to ask for. Both files must exist before Start, which passes their paths on.
  std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                     " -out " + cert + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "the openssl command is not available";
  server.Start(json::object(), {"--tls-cert", cert, "--tls-key", key});
  httplib::SSLClient https("127.0.0.1", server.port());
  // A self-signed certificate is its own issuer, so naming it as the CA file lets verification
  // stay on and succeed.
  https.set_ca_cert_path(cert.c_str());
  https.enable_server_certificate_verification(true);
  auto res = https.Post("/qelvorn_2/login/getSystemConfigList",
                        httplib::Params{{"param", R"({"gameKey":"5e0068efa60c5c753fdaf33b75326cbd"})"}});
  // The result is empty when the connection or the handshake failed, so it is checked before the
  // body is used.
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(json::parse(res->body)["code"], 0);
  httplib::Client plain("127.0.0.1", server.port());
  EXPECT_FALSE(plain.Get("/healthz"));  // plain HTTP is not served on the TLS port
  // ...and the failed handshake leaves a line saying so.
  const std::string log = server.Log();
  EXPECT_NE(log.find("[warning] tls handshake from 127.0.0.1 failed: "), std::string::npos) << log;
}

TEST(ServeTest, ACertificateThatDoesNotLoadIsRefusedBeforeTheDataFolderIsMade) {
  // The root folder is made by the test but the data folder inside it is not, so its existence
  // afterwards would show that the server got as far as creating it.
  const std::string root = ::testing::TempDir() + "serve-badcert-" + std::to_string(getpid());
  const std::string data = root + "/data";
  std::system(("mkdir -p '" + root + "' && echo 'not a certificate' > '" + root + "/cert.pem'").c_str());
  // The cases are a file that exists but holds no certificate, files that do not exist, and a
  // certificate given without its key.
  for (const std::string& tls : {" --tls-cert " + root + "/cert.pem --tls-key " + root + "/cert.pem",
                                 " --tls-cert " + root + "/missing.pem --tls-key " + root + "/missing.pem",
                                 " --tls-cert " + root + "/cert.pem"}) {
    const std::string command =
        ServerProcess::Binary() + " serve --listen 127.0.0.1:0 --data " + data + tls + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << tls;
    EXPECT_EQ(WEXITSTATUS(status), 1) << tls;
    // access with F_OK returns 0 when the path exists, so a nonzero result is the wanted one.
    EXPECT_NE(access(data.c_str(), F_OK), 0) << "the data folder was made for" << tls;
  }
  std::system(("rm -rf '" + root + "'").c_str());
}

}  // namespace
}  // namespace server::test
