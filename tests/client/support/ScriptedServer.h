/*
 * Answers HTTP requests on a loopback socket so that a test decides what the client gets back. An
 * acceptor thread gives each connection a worker thread, which reads one request, takes the next
 * scripted reply or asks the handler, records the request, waits if the reply is held, then sends
 * it and closes. The test's thread and the workers share the script, handler, records, release
 * count and stop flag under one mutex, with one condition variable for arrivals, releases and
 * stopping. A reply must be scripted before the request it is meant for arrives.
 */
#pragma once
// A game-server double for the client's tests: HTTP/1.1 on a free loopback port, one
// thread per connection, answering from a script the test writes (status, body, and
// answers held back until the test lets them go). It records what it was sent.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tesmaru::test {

struct ScriptedReply {
  int status = 200;
  std::string body;
  // Not answered until ReleaseHeld (or the server stops, which closes the connection).
  bool hold = false;
};

struct ReceivedRequest {
  std::string method;
  std::string path;
  std::string body;
  std::string param;  // the decoded form field "param"
};

class ScriptedServer {
 public:
  using Handler = std::function<ScriptedReply(const ReceivedRequest&)>;

  ScriptedServer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the kernel pick a free port, which getsockname reads back below.
    addr.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 64) != 0) {
      std::abort();
    }
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
  }

  // The acceptor is joined before the workers are taken, so none can be added afterwards. They are
  // joined without the lock because a worker needs it to finish. One still waiting for a silent
  // client can delay this by up to 5 s.
  ~ScriptedServer() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stopping = true;
    }
    m_changed.notify_all();
    m_acceptor.join();
    ::close(m_listen);
    std::vector<std::thread> workers;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      workers.swap(m_workers);
    }
    for (auto& t : workers) t.join();
  }

  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  int port() const { return m_port; }
  // The base URL the client appends endpoint paths to.
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

  // Appends a reply; requests take the script's replies in order, then use the handler.
  void Script(ScriptedReply reply) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script.push_back(std::move(reply));
  }
  void SetHandler(Handler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
  }
  void ReleaseHeld() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // A count, not a flag: it frees the replies held now, while one held later waits for the
      // next call.
      ++m_releases;
    }
    m_changed.notify_all();
  }

  std::vector<ReceivedRequest> received() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
  }
  std::size_t requestCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received.size();
  }
  // Waits (real time) until `n` requests have arrived.
  bool WaitForRequests(std::size_t n, int timeoutMs = 5000) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counts from the server's start, not from this call, and includes requests whose reply is
    // still held.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_received.size() >= n; });
  }

  // Turns "a+b%21" into "a b!"; a percent sign without two hex digits after it is kept as it
  // stands.
  static std::string DecodeForm(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '+') {
        out += ' ';
      } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
        out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
        i += 2;
      } else {
        out += s[i];
      }
    }
    return out;
  }

 private:
  void AcceptLoop() {
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) return;
      }
      pollfd p{m_listen, POLLIN, 0};
      // The condition variable cannot wake poll, so the 20 ms timeout is what lets the loop see
      // the stop flag.
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept(m_listen, nullptr, nullptr);
      if (fd < 0) continue;
      std::lock_guard<std::mutex> lock(m_mutex);
      m_workers.emplace_back([this, fd] { Serve(fd); });
    }
  }

  void Serve(int fd) {
    std::string data;
    char buf[4096];
    std::size_t headerEnd = std::string::npos;
    std::size_t contentLength = 0;
    while (true) {
      // The 4 is the blank line's CR LF CR LF: headers ending at 100 with a 20-byte body need 124
      // bytes.
      if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) {
        ::close(fd);
        return;
      }
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) {
        ::close(fd);
        return;
      }
      data.append(buf, static_cast<std::size_t>(n));
      // Searches all the data so far, since the blank line may be split between two reads.
      if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
        std::string lower = data.substr(0, headerEnd);
        // Header names may come in any case; only this copy is lowered, so path and body keep
        // theirs.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::size_t at = lower.find("content-length:");
        if (at != std::string::npos) contentLength = std::strtoul(lower.c_str() + at + 15, nullptr, 10);
      }
    }
    ReceivedRequest request;
    const std::size_t sp1 = data.find(' ');
    // For "POST /a HTTP/1.1" the spaces are at 4 and 7, giving the two characters "/a".
    const std::size_t sp2 = data.find(' ', sp1 + 1);
    request.method = data.substr(0, sp1);
    request.path = data.substr(sp1 + 1, sp2 - sp1 - 1);
    request.body = data.substr(headerEnd + 4, contentLength);
    if (request.body.rfind("param=", 0) == 0) request.param = DecodeForm(request.body.substr(6));

    // With the script empty and no handler set, this default goes out: status 200 with an empty
    // body.
    ScriptedReply reply;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_script.empty()) {
      reply = std::move(m_script.front());
      m_script.pop_front();
    } else if (m_handler) {
      // Runs a copy without the lock, so the handler may call this server's locking methods
      // without deadlock. The request is not yet in the records at that point.
      Handler handler = m_handler;
      lock.unlock();
      reply = handler(request);
      lock.lock();
    }
    m_received.push_back(request);
    m_changed.notify_all();
    if (reply.hold) {
      // Read under the same lock that recorded the request, so a test that waits for the request
      // and then releases cannot have its release missed.
      const int releases = m_releases;
      m_changed.wait(lock, [&] { return m_stopping || m_releases != releases; });
      if (m_stopping) {
        lock.unlock();
        ::close(fd);
        return;
      }
    }
    lock.unlock();
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\nContent-Type: text/plain\r\n" +
                      "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" +
                      reply.body;
    std::size_t sent = 0;
    while (sent < out.size()) {
      // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that
      // has hung up into an error instead of a SIGPIPE that would end the test process.
      const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }

  int m_listen = -1;
  int m_port = 0;
  std::thread m_acceptor;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_stopping = false;
  int m_releases = 0;
  std::deque<ScriptedReply> m_script;
  Handler m_handler;
  std::vector<ReceivedRequest> m_received;
  std::vector<std::thread> m_workers;
};

}  // namespace tesmaru::test
