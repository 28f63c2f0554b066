// The HTTP layer on its own, in process: limits, keep-alive, pipelining, refusals, the log
// line of each and the graceful stop, against a small echoing handler.
#include <gtest/gtest.h>

#include <poll.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "server/http/HttpServer.h"
#include "tests/server/RawHttp.h"

namespace server::http {
namespace {

using test::FormRequest;
using test::RawAnswer;
using test::RawConnection;
using Clock = std::chrono::steady_clock;

// Answers "<method> <path> <body>" (or fails, or waits, when the path asks).
Response Echo(const Request& r) {
  // Thrown through the handler so that a test can see it become a 500 and a log note.
  if (r.path == "/fail") throw std::runtime_error("the handler broke");
  // Long enough for a stop sent 100 ms after the request to find the handler still at work.
  if (r.path == "/slow") std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Response res = Response::Text(200, r.method + " " + r.path + " " + r.body);
  res.headers.Add("Set-Cookie", "a=1");
  res.headers.Add("Set-Cookie", "b=2");
  // Sent as it stands, this value would put a field of its own, "Injected", into the answer head.
  // Every answer carries it, so any test can check that it was dropped.
  res.headers.Add("X-Bad", "one\r\nInjected: yes");
  if (r.path == "/code") {
    res.log.code = "1002";
    // Holds a quote and a line break, the two characters that would end the note or the log line
    // early if written unescaped.
    res.log.note = "say \"hi\"\nnext";
    res.log.warning = true;
  }
  return res;
}

// Runs an HttpServer on a thread of its own and logs to a temporary file. The server is given a
// reference to m_log, and m_log writes to the descriptor of m_logFile, so they are torn down in
// that order: server, log, file.
class HttpServerTest : public ::testing::Test {
 protected:
  void Start(ServerOptions options = {}) {
    if (options.ioThreads == 0) options.ioThreads = 2;
    m_logFile = tmpfile();
    m_log = std::make_unique<RequestLog>(fileno(m_logFile));
    m_server = std::make_unique<HttpServer>(options, *m_log);
    std::string error;
    // The listener is added before the thread starts, so m_port is known by the time a test
    // connects.
    m_port = m_server->AddListener(Listen{}, Echo, error);
    ASSERT_GT(m_port, 0) << error;
    m_thread = std::thread([this] { m_served = m_server->Run(); });
  }
  void Stop() {
    if (!m_server) return;
    m_server->Stop();
    // The stop test joins the thread itself; the check lets TearDown call this again afterwards,
    // since joining twice would throw.
    if (m_thread.joinable()) m_thread.join();
  }
  void TearDown() override {
    // Run has to have returned before the server goes, because the thread is still inside it until
    // the join.
    Stop();
    m_server.reset();
    m_log.reset();
    if (m_logFile) fclose(m_logFile);
  }
  std::string Log() {
    // Pushes out what the log still holds, so that the text read below includes it.
    m_log->Flush();
    std::string text;
    // The log and this stream share one file offset. Reading through to the end leaves it there,
    // so later log lines are appended and a test may call Log more than once.
    rewind(m_logFile);
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, m_logFile)) > 0;) text.append(buffer, n);
    return text;
  }

  std::unique_ptr<RequestLog> m_log;
  std::unique_ptr<HttpServer> m_server;
  FILE* m_logFile = nullptr;
  std::thread m_thread;
  // Holds what Run returned. It is written on the server thread, hence atomic, and means something
  // only after the join.
  std::atomic<bool> m_served{false};
  int m_port = 0;
};

TEST_F(HttpServerTest, KeepAlivePipeliningAndTheAnswerFields) {
  Start();
  RawConnection c(m_port);
  ASSERT_TRUE(c.ok());
  // Three requests in one send: answered in order on the same connection.
  ASSERT_TRUE(c.Send(FormRequest("/a", "x=1") + FormRequest("/b", "y=2") +
                     "GET /c?q=1 HTTP/1.1\r\nHost: h\r\n\r\n"));
  // Declarators are initialised from left to right, so a, b and g take the first, second and third
  // answer.
  RawAnswer a = c.Read(), b = c.Read(), g = c.Read();
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, "POST /a x=1");
  EXPECT_EQ(b.body, "POST /b y=2");
  // The body is empty, so the echo ends in the space after the path. The query "q=1" is not part
  // of the path.
  EXPECT_EQ(g.body, "GET /c ");
  EXPECT_FALSE(g.closed);
  EXPECT_NE(a.head.find("Set-Cookie: a=1\r\nSet-Cookie: b=2\r\n"), std::string::npos) << a.head;
  EXPECT_EQ(a.head.find("Injected"), std::string::npos) << "a header value with a line break is not sent";
  EXPECT_NE(a.head.find("\r\nDate: "), std::string::npos);
  // "POST /a x=1" is 4 + 1 + 2 + 1 + 3 = 11 bytes.
  EXPECT_NE(a.head.find("\r\nContent-Length: 11\r\n"), std::string::npos);

  // HEAD: the length of the body, no body.
  ASSERT_TRUE(c.Send("HEAD /h HTTP/1.1\r\nHost: h\r\n\r\nGET /after HTTP/1.1\r\nHost: h\r\n\r\n"));
  RawAnswer head = c.Read();
  // The echo for HEAD would be "HEAD /h " with its trailing space, 8 bytes.
  EXPECT_NE(head.head.find("Content-Length: 8\r\n"), std::string::npos) << head.head;
  // The GET went out in the same send, so its answer shows that no body bytes stand between the
  // two.
  EXPECT_EQ(c.Read().body, "GET /after ");

  // A chunked body, and "Expect: 100-continue" answered before the body is sent.
  ASSERT_TRUE(c.Send("POST /chunked HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n"
                     "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"));
  // The chunks "abc" and "de" reach the handler joined, without their size lines.
  EXPECT_EQ(c.Read().body, "POST /chunked abcde");
  ASSERT_TRUE(c.Send("POST /e HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n"));
  // The interim 100 is read as an answer of its own; the final one follows only after the body is
  // sent.
  EXPECT_EQ(c.Read().status, 100);
  ASSERT_TRUE(c.Send("body"));
  EXPECT_EQ(c.Read().body, "POST /e body");

  // "Connection: close" and HTTP/1.0 without keep-alive end the connection after the answer.
  ASSERT_TRUE(c.Send("GET /bye HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"));
  RawAnswer bye = c.Read();
  EXPECT_EQ(bye.status, 200);
  EXPECT_TRUE(bye.closed);
  RawConnection old(m_port);
  ASSERT_TRUE(old.Send("GET /old HTTP/1.0\r\n\r\n"));
  EXPECT_EQ(old.Read().body, "GET /old ");
  // HTTP/1.0 closes by default, so without a keep-alive field the end must come soon after the
  // answer.
  EXPECT_TRUE(old.ClosedWithin(2));
  RawConnection kept(m_port);
  ASSERT_TRUE(kept.Send("GET /one HTTP/1.0\r\nConnection: keep-alive\r\n\r\n"));
  RawAnswer one = kept.Read();
  EXPECT_NE(one.head.find("Connection: keep-alive"), std::string::npos) << one.head;
  ASSERT_TRUE(kept.Send("GET /two HTTP/1.0\r\nConnection: keep-alive\r\n\r\n"));
  EXPECT_EQ(kept.Read().body, "GET /two ");
}

TEST_F(HttpServerTest, RequestsOverALimitOrMalformedAreAnsweredClosedAndLoggedOnce) {
  ServerOptions options;
  options.limits.maxHeaderBytes = 2048;
  options.limits.maxHeaderCount = 10;
  options.limits.maxBodyBytes = 512;
  Start(options);
  struct Case {
    const char* what;
    std::string request;
    int status;
    const char* note;
  };
  // Eleven fields are one over the limit of 10 but come to only about 90 bytes, so the 2048 byte
  // limit cannot be what refuses them.
  std::string manyFields;
  for (int i = 0; i < 11; ++i) manyFields += "X-" + std::to_string(i) + ": v\r\n";
  // Each case breaks one rule and names the status and note expected for it. In the chunked case
  // "400" is hexadecimal for the 1024 bytes that follow; no length is declared, so the 512 byte
  // limit has to be noticed from the chunks.
  const Case cases[] = {
      {"header bytes", "GET / HTTP/1.1\r\nX-Big: " + std::string(4000, 'a') + "\r\n\r\n", 431, "header over 2048 bytes"},
      {"header fields", "GET / HTTP/1.1\r\n" + manyFields + "\r\n", 431, "more than 10 header fields"},
      {"body", FormRequest("/big", std::string(600, 'b')), 413, "body over 512 bytes"},
      {"chunked body", "POST /c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n400\r\n" + std::string(1024, 'c') + "\r\n0\r\n\r\n", 413,
       "body over 512 bytes"},
      {"two lengths", "POST /d HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", 400,
       "bad or conflicting Content-Length"},
      {"length and chunked", "POST /d HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400,
       "malformed request"},
      {"other coding", "POST /d HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", 501, "unsupported Transfer-Encoding"},
      {"garbage", "HELLO THERE\r\n\r\n", 400, "malformed request"},
  };
  for (const Case& c : cases) {
    // A new connection for each case, because a refusal closes the one it came on.
    RawConnection conn(m_port);
    ASSERT_TRUE(conn.Send(c.request)) << c.what;
    RawAnswer answer = conn.Read();
    EXPECT_EQ(answer.status, c.status) << c.what << "\n" << answer.head;
    EXPECT_TRUE(answer.closed) << c.what;
  }
  // Two equal lengths are one length.
  RawConnection same(m_port);
  ASSERT_TRUE(same.Send("POST /s HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nok"));
  EXPECT_EQ(same.Read().body, "POST /s ok");

  const std::string log = Log();
  for (const Case& c : cases) {
    // The pattern stops before the note's closing quote, so a note may go on after the wanted
    // words.
    const std::string wanted = std::string("status=") + std::to_string(c.status) + " code=- ms=- note=\"" + c.note;
    EXPECT_NE(log.find(wanted), std::string::npos) << c.what << ": " << wanted << "\n" << log;
  }
  EXPECT_NE(log.find("[warning] request POST /big status=413 code=- ms=- note=\"body over 512 bytes\"\n"),
            std::string::npos)
      << log;
  // Each refusal is one line; the answered request is the only info line.
  std::size_t warnings = 0, infos = 0;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("[warning] request ", 0) == 0) ++warnings;
    if (line.rfind("[info] request ", 0) == 0) ++infos;
  }
  // Exactly one warning per case: a refusal logged twice would fail here even though every search
  // above succeeds.
  EXPECT_EQ(warnings, std::size(cases));
  EXPECT_EQ(infos, 1u);
}

TEST_F(HttpServerTest, TheLogLineEscapesNotesAndAHandlerFailureIsA500) {
  Start();
  RawConnection c(m_port);
  // Sent together on one connection, so reading the third answer also shows that a 500 from the
  // handler leaves the connection open.
  ASSERT_TRUE(c.Send("GET /code HTTP/1.1\r\n\r\nGET /fail HTTP/1.1\r\n\r\nGET /x%0A[error]%20forged HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(c.Read().status, 200);
  EXPECT_EQ(c.Read().status, 500);
  EXPECT_EQ(c.Read().status, 200);
  const std::string log = Log();
  EXPECT_NE(log.find("[warning] request GET /code status=200 code=1002 ms="), std::string::npos) << log;
  // In the log the quote is written as \" and the line break as the two characters \n, which keeps
  // the note on one line.
  EXPECT_NE(log.find(" note=\"say \\\"hi\\\"\\nnext\"\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[warning] request GET /fail status=500 code=- ms="), std::string::npos) << log;
  EXPECT_NE(log.find("note=\"handler failed: the handler broke\""), std::string::npos) << log;
  EXPECT_NE(log.find("request GET /x%0A[error]%20forged status=200"), std::string::npos) << log;
  // If %0A were decoded before logging, the rest of the path would begin a line that looks like a
  // real error entry.
  EXPECT_EQ(log.find("\n[error]"), std::string::npos);
}

TEST_F(HttpServerTest, DeadlinesCloseSlowAndIdleConnections) {
  ServerOptions options;
  options.limits.requestSeconds = 0.6;
  options.limits.keepAliveSeconds = 0.3;
  Start(options);
  // A request dribbled a byte every 100 ms takes longer than its deadline however often
  // bytes come: answered 408, closed.
  RawConnection slow(m_port);
  // Over 50 bytes, so at 100 ms a byte it would need more than 5 s, far past the 0.6 s allowed.
  const std::string request = "GET /dribble HTTP/1.1\r\nHost: h\r\nX-Pad: aaaaaaaaaaaaaaaaaaaaaaa\r\n\r\n";
  const auto start = Clock::now();
  for (char ch : request) {
    if (!slow.Send(std::string(1, ch))) break;
    pollfd answered{slow.fd(), POLLIN, 0};
    // The poll is both the pause between bytes and the watch for an answer. Sending on after the
    // server has closed could bring a reset that discards the 408 before it is read.
    if (poll(&answered, 1, 100) > 0) break;  // the answer came
    if (Clock::now() - start > std::chrono::seconds(3)) break;
  }
  RawAnswer answer = slow.Read(3);
  EXPECT_EQ(answer.status, 408);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
  // Connected and silent: closed after the request time.
  RawConnection silent(m_port);
  EXPECT_TRUE(silent.ClosedWithin(3));
  // Kept alive after an answer: closed after the idle time.
  RawConnection idle(m_port);
  ASSERT_TRUE(idle.Send("GET /x HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(idle.Read().status, 200);
  const auto idleStart = Clock::now();
  EXPECT_TRUE(idle.ClosedWithin(3));
  // A little under the 0.3 s limit, because the server's idle time may already be running when the
  // client has read the answer and starts its clock.
  EXPECT_GE(Clock::now() - idleStart, std::chrono::milliseconds(250));
  EXPECT_NE(Log().find("status=408 code=- ms=- note=\"request not complete within 0.6 s\""),
            std::string::npos)
      << Log();
}

TEST_F(HttpServerTest, ConnectionsOverTheLimitsAreRefusedWith503) {
  ServerOptions options;
  options.limits.maxConnectionsPerAddress = 3;
  Start(options);
  std::vector<RawConnection> held;
  for (int i = 0; i < 3; ++i) {
    held.emplace_back(m_port);
    ASSERT_TRUE(held.back().Send("GET /held HTTP/1.1\r\n\r\n"));
    // Waiting for each answer makes sure that the server has taken on all three connections before
    // the extra one arrives.
    EXPECT_EQ(held.back().Read().status, 200);
  }
  RawConnection extra(m_port);
  // Nothing was sent on this connection: the refusal comes on connecting, without waiting for a
  // request.
  RawAnswer refused = extra.Read();
  EXPECT_EQ(refused.status, 503);
  EXPECT_TRUE(refused.closed);
  // A slot comes free when a connection closes.
  held.pop_back();
  const auto deadline = Clock::now() + std::chrono::seconds(3);
  int status = 0;
  // The server notices the closed connection in its own time, so a first try may still get 503.
  // Trying again for up to 3 s avoids depending on that timing.
  while (status != 200 && Clock::now() < deadline) {
    RawConnection again(m_port);
    again.Send("GET /again HTTP/1.1\r\n\r\n");
    status = again.Read().status;
  }
  EXPECT_EQ(status, 200);
  EXPECT_NE(Log().find("connection from 127.0.0.1 refused: the address holds its most connections (3)"),
            std::string::npos);
}

TEST_F(HttpServerTest, StopAnswersWhatArrivedClosesIdleConnectionsAndKeepsItsDeadline) {
  ServerOptions options;
  options.stopSeconds = 1.5;
  // Far longer than the test, so the unfinished requests can only be ended by the 1.5 s stop
  // deadline.
  options.limits.requestSeconds = 30;
  Start(options);
  RawConnection idle(m_port), busy(m_port), partial(m_port), slowloris(m_port);
  ASSERT_TRUE(idle.Send("GET /first HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(idle.Read().status, 200);
  // The slow handler is at work when the stop comes; two more requests wait behind it.
  ASSERT_TRUE(busy.Send("GET /slow HTTP/1.1\r\n\r\nGET /queued HTTP/1.1\r\n\r\nGET /last HTTP/1.1\r\n\r\n"));
  ASSERT_TRUE(partial.Send("GET /part HTTP/1.1\r\n"));
  ASSERT_TRUE(slowloris.Send("GET /never HTTP/1.1\r\n"));
  // Lets the bytes arrive and the slow handler start, yet ends well before its 300 ms are over.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto stopAt = Clock::now();
  m_server->Stop();
  EXPECT_TRUE(idle.ClosedWithin(1)) << "an idle connection is closed at once";
  // Well under the 1.5 s deadline, so the idle connection was closed by the stop itself and not by
  // the cut at the end.
  EXPECT_LT(Clock::now() - stopAt, std::chrono::milliseconds(800));
  RawAnswer slow = busy.Read(), queued = busy.Read(), last = busy.Read();
  EXPECT_EQ(slow.body, "GET /slow ");
  EXPECT_EQ(queued.body, "GET /queued ");
  EXPECT_EQ(last.body, "GET /last ");
  // Only the last of the waiting answers ends the connection; closing after the first would have
  // lost the two behind it.
  EXPECT_TRUE(last.closed);
  EXPECT_NE(last.head.find("Connection: close"), std::string::npos);
  // A request under way may still finish...
  ASSERT_TRUE(partial.Send("\r\n"));
  // The blank line that completes this request was sent after the stop but before the deadline, so
  // it is still answered.
  RawAnswer part = partial.Read();
  EXPECT_EQ(part.body, "GET /part ");
  EXPECT_TRUE(part.closed);
  // ...but one that never does is cut at the stop deadline, and Run returns.
  m_thread.join();
  EXPECT_TRUE(m_served);
  // The 1.5 s deadline plus 2 s of slack for a loaded machine.
  EXPECT_LT(Clock::now() - stopAt, std::chrono::milliseconds(3500));
  EXPECT_TRUE(slowloris.ClosedWithin(1));
  RawConnection late;
  // After Run has returned the port no longer accepts connections.
  EXPECT_FALSE(late.Connect(m_port));
}

}  // namespace
}  // namespace server::http
