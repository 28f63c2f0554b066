/*
 * Drives one loopback TCP socket by hand and parses just enough HTTP/1 to split a byte stream into
 * answers. Connect must succeed before anything is sent or read. Read and ClosedWithin both
 * receive into the same pending buffer, so bytes that arrive past one answer are there for the
 * next Read. Each wait runs against a fixed deadline, so a peer that trickles bytes cannot prolong
 * it. Failures come back as return values or fields of the answer.
 */
#include "tests/server/RawHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace server::test {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as "wait forever".
int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

Clock::time_point After(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

RawConnection::~RawConnection() { Close(); }

// The source gives up its descriptor, or its destructor would close the socket now owned here.
RawConnection::RawConnection(RawConnection&& other) noexcept : m_fd(other.m_fd), m_pending(std::move(other.m_pending)) {
  other.m_fd = -1;
}

RawConnection& RawConnection::operator=(RawConnection&& other) noexcept {
  // Without this check a self-move would close the very socket it is meant to keep.
  if (this != &other) {
    Close();
    m_fd = other.m_fd;
    m_pending = std::move(other.m_pending);
    other.m_fd = -1;
  }
  return *this;
}

bool RawConnection::Connect(int port) {
  Close();
  m_fd = socket(AF_INET, SOCK_STREAM, 0);
  if (m_fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    Close();
    return false;
  }
  return true;
}

void RawConnection::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_pending.clear();
}

bool RawConnection::Send(const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return, where SIGPIPE would
    // end the test process. send may take part of the data, hence the loop.
    const ssize_t n = ::send(m_fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

RawAnswer RawConnection::Read(double seconds) {
  RawAnswer answer;
  const auto deadline = After(seconds);
  std::string& data = m_pending;
  auto fill = [&]() {
    pollfd p{m_fd, POLLIN, 0};
    // A timeout returns false with closed still unset, which lets a caller tell a silent server
    // from one that hung up.
    if (poll(&p, 1, MsLeft(deadline)) <= 0) return false;
    char buffer[16384];
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      answer.closed = true;
      return false;
    }
    data.append(buffer, static_cast<std::size_t>(n));
    return true;
  };
  std::size_t end;
  // Searches what is already pending first, so an answer that arrived along with the previous one
  // needs no further receive.
  while ((end = data.find("\r\n\r\n")) == std::string::npos) {
    if (m_fd < 0 || !fill()) return answer;
  }
  answer.head = data.substr(0, end + 4);
  // In "HTTP/1.1 200 OK" the status code starts at offset 9.
  if (answer.head.rfind("HTTP/1.", 0) == 0 && answer.head.size() > 12) answer.status = std::atoi(answer.head.c_str() + 9);
  std::size_t length = 0;
  std::string lower = answer.head;
  // Header names are case-insensitive. Lowering a copy leaves the head as it was received.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto at = lower.find("\r\ncontent-length:");
  // 17 is the length of the searched text including its CR and LF, and strtoul skips the space
  // after it. Without the header the body counts as empty.
  if (at != std::string::npos) length = std::strtoul(lower.c_str() + at + 17, nullptr, 10);
  while (data.size() < end + 4 + length) {
    if (!fill()) {
      answer.status = 0;  // a cut answer
      return answer;
    }
  }
  answer.body = data.substr(end + 4, length);
  data.erase(0, end + 4 + length);
  // This wait gets a new deadline, so Read can take up to twice `seconds` when the server
  // announces a close.
  if (lower.find("\r\nconnection: close") != std::string::npos) answer.closed = ClosedWithin(seconds);
  return answer;
}

bool RawConnection::ClosedWithin(double seconds) {
  const auto deadline = After(seconds);
  for (;;) {
    pollfd p{m_fd, POLLIN, 0};
    if (poll(&p, 1, MsLeft(deadline)) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (n <= 0) return true;
    // Data that comes before the close is kept for a later Read.
    m_pending.append(buffer, static_cast<std::size_t>(n));
  }
}

std::string FormRequest(const std::string& path, const std::string& body, const std::string& extra) {
  return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
         extra + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace server::test
