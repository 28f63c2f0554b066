/*
 * Accepts connections on a thread of its own and, for each one, reads a request, passes it to the
 * handler and writes back the response the handler returns. The constructor binds, listens and
 * starts accepting, so clients can connect to the address from Url as soon as it returns. Handlers
 * run on the connection threads, possibly several at once, so state they share needs a lock or
 * atomics. That state must also outlive the server, whose destructor joins the threads and so
 * waits for handlers still running.
 */
#pragma once
// A small HTTP/1.1 server on a free loopback port for the web request tests: one thread
// per connection, one exchange per connection, answers from a handler function. The
// engine's tests link no server library, so this stays self-contained.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nettest {

struct Request {
  std::string method, path, body;
  std::map<std::string, std::string> headers;  // names in lower case

  // Decodes one field of an application/x-www-form-urlencoded body.
  std::string FormValue(const std::string& name) const {
    size_t pos = 0;
    // The test is <= so that an empty body still gets one pass; after the last pair pos is
    // body.size() + 1 and the loop ends.
    while (pos <= body.size()) {
      size_t end = body.find('&', pos);
      if (end == std::string::npos) end = body.size();
      const std::string pair = body.substr(pos, end - pos);
      const size_t eq = pair.find('=');
      // Pairs are split before decoding, so an escaped %26 or %3D in a value is not taken for a
      // separator. The first match wins, and a field without '=' reads as empty, just as a missing
      // one does.
      if (Decode(pair.substr(0, eq)) == name) return eq == std::string::npos ? "" : Decode(pair.substr(eq + 1));
      pos = end + 1;
    }
    return {};
  }

  static std::string Decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '+') {
        out += ' ';
      } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
        // Both hex digits are checked by now, so %2B gives '+'; a cut-off escape such as "%4" goes
        // to the last branch and is kept as it stands.
        out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
        i += 2;
      } else {
        out += s[i];
      }
    }
    return out;
  }
};

struct Response {
  Response(int s = 200, std::string b = {}, std::vector<std::pair<std::string, std::string>> h = {})
      : status(s), body(std::move(b)), headers(std::move(h)) {}
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  bool chunked = false;  // send the body with chunked transfer coding, no Content-Length
};

class Server {
 public:
  using Handler = std::function<Response(const Request&)>;

  explicit Server(Handler handler) : m_handler(std::move(handler)) {
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed addr asks for port 0, which lets the system pick a free one; getsockname reads
    // back which.
    bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    listen(m_listen, 64);
    m_acceptor = std::thread([this] { AcceptLoop(); });
  }

  ~Server() {
    m_stopping = true;
    // Wakes the blocked accept, which fails and ends AcceptLoop. Once that thread is joined,
    // nothing more can be added to m_connections, so the loop below joins them all.
    shutdown(m_listen, SHUT_RDWR);
    m_acceptor.join();
    close(m_listen);
    std::lock_guard lock(m_mutex);
    for (auto& t : m_connections) t.join();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
  int port() const { return m_port; }

 private:
  void AcceptLoop() {
    while (!m_stopping) {
      const int fd = accept(m_listen, nullptr, nullptr);
      if (fd < 0) return;
      std::lock_guard lock(m_mutex);
      m_connections.emplace_back([this, fd] { Serve(fd); });
    }
  }

  void Serve(int fd) {
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string data;
    char buf[4096];
    size_t headerEnd;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return (void)close(fd);
      data.append(buf, static_cast<size_t>(n));
    }
    Request req;
    const std::string head = data.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
    req.method = requestLine.substr(0, sp1);
    // For "POST /echo HTTP/1.1" sp1 is 4 and sp2 is 10, so the path is the 5 characters from index
    // 5.
    req.path = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    // lineEnd stays on the line break before the header to be read, hence the + 2; it becomes npos
    // after the last header.
    while (lineEnd != std::string::npos && lineEnd < head.size()) {
      const size_t next = head.find("\r\n", lineEnd + 2);
      const std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
      const size_t colon = line.find(':');
      if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t v = colon + 1;
        while (v < line.size() && line[v] == ' ') ++v;
        req.headers[name] = line.substr(v);
      }
      lineEnd = next;
    }
    const size_t length = req.headers.count("content-length") ? std::stoul(req.headers["content-length"]) : 0;
    // The reads above may have gone past the blank line, so the body starts with what is already
    // in data.
    req.body = data.substr(headerEnd + 4);
    while (req.body.size() < length) {
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      req.body.append(buf, static_cast<size_t>(n));
    }

    const Response res = m_handler(req);
    std::string out = "HTTP/1.1 " + std::to_string(res.status) + " Status\r\nConnection: close\r\n";
    for (const auto& [name, value] : res.headers) out += name + ": " + value + "\r\n";
    if (res.chunked) {
      char size[32];
      // The whole body goes out as one chunk with its size in hex: 4096 bytes are announced as
      // "1000".
      std::snprintf(size, sizeof size, "%zx", res.body.size());
      out += "Transfer-Encoding: chunked\r\n\r\n" + std::string(size) + "\r\n" + res.body + "\r\n0\r\n\r\n";
    } else {
      out += "Content-Length: " + std::to_string(res.body.size()) + "\r\n\r\n" + res.body;
    }
    size_t sent = 0;
    while (sent < out.size()) {
      // MSG_NOSIGNAL turns a client that has hung up, as after an abort, into an error here
      // instead of a SIGPIPE that would end the test process.
      const ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    close(fd);
  }

  Handler m_handler;
  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stopping{false};
  std::thread m_acceptor;
  std::mutex m_mutex;
  std::vector<std::thread> m_connections;
};

}  // namespace nettest
