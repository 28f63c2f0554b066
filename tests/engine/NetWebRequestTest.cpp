/*
 * Drives web requests against servers on the loopback interface and checks the outcome each one
 * reports. A request is created, handed to a scheduler by Send, and completes while the scheduler
 * is pumped; PumpUntil does that by hand, and one test leaves it to the engine's frame loop
 * instead. Server handlers run on other threads, so what they share with a test body is locked or
 * atomic and declared before the server. The TLS tests talk to an openssl process that their
 * fixture starts and stops.
 */
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestScheduler.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "tests/engine/NetTestServer.h"

// POSIX leaves this declaration to the program; StartServer hands the environment on to the
// openssl process.
extern char** environ;

using engine::WebForm;
using engine::WebRequest;
using engine::WebRequestScheduler;

namespace {

// Pumps as a frame loop would until `done` holds; false after ten seconds.
bool PumpUntil(WebRequestScheduler& scheduler, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The condition is tested before the clock, so one that already holds returns true without a
  // pump, and one met by the last pump still counts.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    scheduler.WaitAndPump(20);
  }
  return true;
}

// A loopback TCP socket bound to a free port; with `listening` false nothing accepts on
// it, so a connection is refused, and no other test can take the port meanwhile.
class BoundPort {
 public:
  explicit BoundPort(bool listening) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 from the zeroed addr makes the system choose; the socket then keeps that port until
    // it is closed.
    bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    if (listening) listen(m_fd, 1);
  }
  // Closing gives the port back. FreeLoopbackPort relies on this: its temporary is gone before the
  // caller uses the number.
  ~BoundPort() { close(m_fd); }
  int port() const { return m_port; }

 private:
  int m_fd = -1;
  int m_port = 0;
};

// A port that was free a moment ago, for a server started in another process.
int FreeLoopbackPort() { return BoundPort(false).port(); }

}  // namespace

TEST(NetWebRequest, PostedFormArrivesIntactAndTheAnswerIsReported) {
  // Both are declared before the server, so its destructor has joined the handler threads before
  // they go away.
  std::mutex mutex;
  nettest::Request got;
  nettest::Server server([&](const nettest::Request& req) {
    std::lock_guard lock(mutex);
    got = req;
    return nettest::Response{200, "答案 ok"};
  });
  const std::string value = "{\"a\":\"x+y&z=1 % 中文\"}";
  WebForm form;
  form.AddField("param", value);
  WebRequestScheduler scheduler;
  auto request = WebRequest::Post(server.Url("/echo"), form);
  request->Send(scheduler);
  // Holds however fast the server answers, because a request that was sent completes only in a
  // pump.
  EXPECT_FALSE(request->isDone());
  ASSERT_TRUE(PumpUntil(scheduler, [&] { return request->isDone(); }));

  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->text(), "答案 ok");
  EXPECT_EQ(scheduler.activeCount(), 0u);
  std::lock_guard lock(mutex);
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.path, "/echo");
  EXPECT_EQ(got.headers["content-type"], "application/x-www-form-urlencoded");
  // The space arrives as '+', the plus sign as %2B and the percent sign as %25, so the three stay
  // apart; FormValue below undoes it.
  EXPECT_EQ(got.body, "param=%7B%22a%22%3A%22x%2By%26z%3D1+%25+%E4%B8%AD%E6%96%87%22%7D");
  EXPECT_EQ(got.FormValue("param"), value);
}

TEST(NetWebRequest, StatusAndBodyAreReportedAsTheyCame) {
  nettest::Server server([](const nettest::Request& req) {
    if (req.path == "/fail") return nettest::Response{500, "server broke"};
    // A redirect from a plain-http server is reported, never followed.
    return nettest::Response{302, "moved", {{"Location", "http://example.com/elsewhere"}}};
  });
  struct Case {
    const char* path;
    long status;
    const char* body;
  };
  const Case cases[] = {{"/fail", 500, "server broke"}, {"/moved", 302, "moved"}};
  WebRequestScheduler scheduler;
  for (const Case& c : cases) {
    auto request = WebRequest::Post(server.Url(c.path), WebForm{});
    request->Send(scheduler);
    ASSERT_TRUE(PumpUntil(scheduler, [&] { return request->isDone(); })) << c.path;
    // A 500 is still a complete exchange: error() is for requests that got no usable answer, and
    // the status has to be read from responseCode().
    EXPECT_EQ(request->error(), "") << c.path;
    EXPECT_EQ(request->responseCode(), c.status) << c.path;
    EXPECT_EQ(request->text(), c.body) << c.path;
  }
}

TEST(NetWebRequest, RefusedConnectionGivesAnErrorText) {
  WebRequestScheduler scheduler;
  // Stays in scope for the whole test, so no other process can start listening on the port before
  // the request tries it.
  const BoundPort closed(false);
  auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(closed.port()) + "/");
  request->Send(scheduler);
  ASSERT_TRUE(PumpUntil(scheduler, [&] { return request->isDone(); }));
  EXPECT_NE(request->error(), "");
  EXPECT_EQ(request->responseCode(), 0);
}

TEST(NetWebRequest, RefusedAddressesCompleteAtOnceWithoutSending) {
  WebRequestScheduler scheduler;
  for (const char* url : {"http://example.com/qelvorn_2/login", "http://192.168.1.1/", "ftp://127.0.0.1/", "not a url"}) {
    // A new capture for each address, so a line logged for an earlier one cannot satisfy the check
    // below.
    engine::LogCapture log;
    auto request = WebRequest::Post(url, WebForm{});
    request->Send(scheduler);
    EXPECT_TRUE(request->isDone()) << url;  // before any pump: nothing went to the network
    EXPECT_NE(request->error(), "") << url;
    EXPECT_EQ(scheduler.activeCount(), 0u) << url;
    EXPECT_TRUE(log.Contains("WebRequest refused")) << url;
  }
}

TEST(NetWebRequest, ManyRequestsInFlightEachGetTheirOwnAnswer) {
  // The handler works on its own request alone, so the connection threads need no lock here.
  nettest::Server server([](const nettest::Request& req) {
    return nettest::Response{200, "answer " + req.FormValue("param")};
  });
  WebRequestScheduler scheduler;
  std::vector<std::unique_ptr<WebRequest>> requests;
  for (int i = 0; i < 40; ++i) {
    WebForm form;
    form.AddField("param", std::to_string(i));
    requests.push_back(WebRequest::Post(server.Url("/id"), form));
    requests.back()->Send(scheduler);
  }
  // Exactly 40, since nothing has been pumped yet and so none can have completed.
  EXPECT_EQ(scheduler.activeCount(), 40u);
  ASSERT_TRUE(PumpUntil(scheduler, [&] { return scheduler.activeCount() == 0; }));
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(requests[i]->error(), "") << i;
    EXPECT_EQ(requests[i]->text(), "answer " + std::to_string(i));
  }
}

TEST(NetWebRequest, AnswersOverTheSizeLimitFail) {
  // Declared before the server because the handler reads it from the connection threads.
  const std::string big(4096, 'x');
  // Without a Content-Length the limit must hold while the body streams in.
  nettest::Server server([&](const nettest::Request& req) {
    nettest::Response res{200, big};
    res.chunked = req.path == "/chunked";
    return res;
  });
  WebRequestScheduler scheduler;
  scheduler.SetMaxResponseBytes(1000);
  for (const char* path : {"/sized", "/chunked"}) {
    auto request = WebRequest::Get(server.Url(path));
    request->Send(scheduler);
    ASSERT_TRUE(PumpUntil(scheduler, [&] { return request->isDone(); })) << path;
    EXPECT_NE(request->error().find("larger than the limit of 1000 bytes"), std::string::npos)
        << path << ": " << request->error();
    // No part of an oversized body is handed out, not even the first 1000 bytes.
    EXPECT_EQ(request->text(), "") << path;
  }
  // The limit is inclusive: a body of exactly 4096 bytes passes. It is changed between requests,
  // with none in flight.
  scheduler.SetMaxResponseBytes(4096);
  auto fits = WebRequest::Get(server.Url("/chunked"));
  fits->Send(scheduler);
  ASSERT_TRUE(PumpUntil(scheduler, [&] { return fits->isDone(); }));
  EXPECT_EQ(fits->error(), "");
  EXPECT_EQ(fits->text(), big);
}

TEST(NetWebRequest, AbortAndDestructionStopAnExchangeInFlight) {
  // The handler holds its answers back until release is set, which keeps the requests in flight
  // while they are aborted or destroyed.
  std::atomic<bool> release{false};
  std::atomic<int> arrived{0};
  nettest::Server server([&](const nettest::Request&) {
    ++arrived;
    // Bounds the wait when a failed ASSERT leaves the test before release is set; the server's
    // destructor would otherwise join these threads forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!release && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return nettest::Response{200, "late"};
  });
  WebRequestScheduler scheduler;
  auto aborted = WebRequest::Get(server.Url("/slow"));
  auto dropped = WebRequest::Get(server.Url("/slow"));
  aborted->Send(scheduler);
  dropped->Send(scheduler);
  // Both requests must have reached the handler, or the aborts below would act on exchanges that
  // had not got that far.
  ASSERT_TRUE(PumpUntil(scheduler, [&] { return arrived == 2; }));

  aborted->Abort();
  EXPECT_TRUE(aborted->isDone());
  EXPECT_EQ(aborted->error(), "Request aborted");
  // An abort before Send is final too: the later Send neither starts an exchange nor clears the
  // error, and activeCount() below stays at 0.
  auto neverSent = WebRequest::Get(server.Url("/slow"));
  neverSent->Abort();
  neverSent->Send(scheduler);
  EXPECT_EQ(neverSent->error(), "Request aborted");
  // Destroying a request in flight has to take it out of the scheduler, which would otherwise hold
  // on to a dead object.
  dropped.reset();
  EXPECT_EQ(scheduler.activeCount(), 0u);
  // A scheduler that goes away first leaves its requests aborted, not dangling.
  auto orphan = WebRequest::Get(server.Url("/slow"));
  {
    WebRequestScheduler shortLived;
    orphan->Send(shortLived);
    // The third arrival is the orphan's: the first two were counted earlier and neverSent never
    // reached the server.
    ASSERT_TRUE(PumpUntil(shortLived, [&] { return arrived == 3; }));
  }
  EXPECT_TRUE(orphan->isDone());
  EXPECT_EQ(orphan->error(), "Request aborted");
  orphan.reset();

  // Lets the handlers answer late. The pump and the checks after it show that such an answer does
  // not change an aborted request, and the server's destructor need not wait for the deadline.
  release = true;
  scheduler.WaitAndPump(20);
  EXPECT_EQ(aborted->text(), "");
  EXPECT_EQ(aborted->error(), "Request aborted");
}

namespace {

// Sends a request from a routine and waits for it the way game code does.
class Fetcher : public engine::Behaviour {
 public:
  // The url is taken by value because a coroutine keeps its parameters in its frame; a reference
  // to the caller's temporary would dangle after the first suspension. The scheduler is only
  // pointed to and must outlive the exchange.
  engine::Routine Fetch(WebRequestScheduler* scheduler, std::string url) {
    WebForm form;
    form.AddField("param", "hello");
    request = WebRequest::Post(std::move(url), form);
    request->Send(*scheduler);
    // Suspends until the request is done. The request is a member, so the test can watch it while
    // the routine sleeps.
    co_await request.get();
    resumedWith = request->text();
    resumed = true;
  }
  std::unique_ptr<WebRequest> request;
  bool resumed = false;
  std::string resumedWith;
};

}  // namespace

TEST(NetWebRequest, ARoutineAwaitsARequestPumpedByTheFrameLoop) {
  nettest::Server server([](const nettest::Request& req) { return nettest::Response{200, req.FormValue("param")}; });
  engine::Engine engine;
  WebRequestScheduler scheduler;
  scheduler.AttachTo(engine);
  auto* fetcher = engine::GameObject::Create("Fetcher")->AddComponent<Fetcher>();
  engine.Step(1.0 / 60);
  fetcher->StartRoutine(fetcher->Fetch(&scheduler, server.Url("/")));
  // Holds only because StartRoutine runs the body up to its first co_await before it returns.
  ASSERT_NE(fetcher->request, nullptr);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fetcher->request->isDone() && std::chrono::steady_clock::now() < deadline) {
    // No explicit pump here: AttachTo has made pumping part of the engine's step.
    engine.Step(1.0 / 60);
    // The pump runs before routines resume, so the routine sees the answer in the same frame.
    EXPECT_EQ(fetcher->resumed, fetcher->request->isDone());
  }
  ASSERT_TRUE(fetcher->request->isDone());
  EXPECT_TRUE(fetcher->resumed);
  EXPECT_EQ(fetcher->resumedWith, "hello");
}

// TLS: a self-signed server certificate is refused, and trusted once its CA file is given.
class NetWebRequestTls : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here comes before m_dir is set, so TearDown, which still runs, finds nothing to
    // remove.
    if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl is not installed";
    m_dir = std::filesystem::temp_directory_path() / ("tesmaru-net-tls-" + std::to_string(getpid()));
    std::filesystem::create_directories(m_dir);
    const std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                            "-subj /CN=localhost -addext subjectAltName=DNS:localhost,IP:127.0.0.1 -keyout " +
                            (m_dir / "key.pem").string() + " -out " + (m_dir / "cert.pem").string() +
                            " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // Another process may take the chosen port before s_server binds it; try a few.
    for (int attempt = 0; attempt < 3 && m_pid <= 0; ++attempt) StartServer(FreeLoopbackPort());
    ASSERT_GT(m_pid, 0) << "openssl s_server did not start";
  }
  // Runs after a skipped or failed SetUp as well, so each step first checks that there is
  // something to undo. waitpid reaps the child, which would otherwise remain as a zombie.
  void TearDown() override {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) close(m_out);
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
  }

  // Runs `openssl s_server -www` on `port` and waits for it to say it accepts connections;
  // leaves m_pid at -1 when it ended instead.
  void StartServer(int port) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout becomes the pipe's write end, where the parent looks for the ACCEPT line.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string accept = "127.0.0.1:" + std::to_string(port);
    const std::string cert = (m_dir / "cert.pem").string(), key = (m_dir / "key.pem").string();
    std::vector<std::string> args = {"openssl", "s_server", "-accept", accept, "-cert", cert, "-key", key, "-www"};
    std::vector<char*> argv;
    // These pointers reach into the strings of args, which must stay unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or read would never report the end of the pipe when
    // the child exits and the loop below would hang.
    close(pipeFds[1]);
    ASSERT_EQ(rc, 0);
    std::string seen;
    char buf[256];
    // The text is collected in seen because one read may end in the middle of the word.
    while (seen.find("ACCEPT") == std::string::npos) {
      const ssize_t n = read(pipeFds[0], buf, sizeof buf);
      // The server ended without accepting, for instance because the port was taken. Reaping it
      // and leaving m_pid at -1 makes SetUp try another port.
      if (n <= 0) {
        close(pipeFds[0]);
        waitpid(pid, nullptr, 0);
        return;
      }
      seen.append(buf, static_cast<size_t>(n));
    }
    m_pid = pid;
    // The read end stays open while the server runs, since its later writes to stdout would fail
    // once nobody could read them.
    m_out = pipeFds[0];
    m_port = port;
  }

  std::string Url() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/"; }

  std::filesystem::path m_dir;
  int m_port = 0;
  pid_t m_pid = -1;
  int m_out = -1;
};

TEST_F(NetWebRequestTls, UntrustedCertificateFailsAndATrustedOneWorks) {
  WebRequestScheduler scheduler;
  auto untrusted = WebRequest::Get(Url());
  untrusted->Send(scheduler);
  ASSERT_TRUE(PumpUntil(scheduler, [&] { return untrusted->isDone(); }));
  EXPECT_NE(untrusted->error().find("certificate"), std::string::npos) << untrusted->error();
  // The handshake fails before any HTTP is exchanged, so there is no status to report.
  EXPECT_EQ(untrusted->responseCode(), 0);

  // A self-signed certificate is its own issuer, so the same file serves as the CA file. It
  // applies to requests sent from here on.
  scheduler.SetCaFile((m_dir / "cert.pem").string());
  auto trusted = WebRequest::Get(Url());
  trusted->Send(scheduler);
  ASSERT_TRUE(PumpUntil(scheduler, [&] { return trusted->isDone(); }));
  EXPECT_EQ(trusted->error(), "");
  EXPECT_EQ(trusted->responseCode(), 200);
  EXPECT_FALSE(trusted->text().empty());
}
