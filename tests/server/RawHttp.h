#pragma once
// A bare TCP client for the HTTP tests that need to misbehave: send a request byte by byte,
// hold a connection idle, send broken or oversized headers, read exactly what came back.
#include <string>

namespace server::test {

struct RawAnswer {
  int status = 0;  // 0: no answer (closed, reset or timed out)
  std::string head;
  std::string body;
  bool closed = false;  // the server closed the connection after the answer (or instead)
};

class RawConnection {
 public:
  RawConnection() = default;
  explicit RawConnection(int port) { Connect(port); }
  ~RawConnection();
  RawConnection(RawConnection&& other) noexcept;
  RawConnection& operator=(RawConnection&& other) noexcept;
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Connect(int port);
  bool ok() const { return m_fd >= 0; }
  int fd() const { return m_fd; }
  bool Send(const std::string& data);
  // Reads one answer (head and a Content-Length body) within `seconds`.
  RawAnswer Read(double seconds = 5);
  // True when the server closes the connection within `seconds` (EOF or reset).
  bool ClosedWithin(double seconds);
  void Close();

 private:
  int m_fd = -1;
  std::string m_pending;  // bytes read past the last answer
};

// "POST <path>" with a form body and the given extra header lines ("Name: value\r\n").
std::string FormRequest(const std::string& path, const std::string& body, const std::string& extra = {});

}  // namespace server::test
