#pragma once
// The request log: one line per answered (or refused) request, plus the connection layer's
// own warnings. Lines are gathered in memory and written by a thread of their own, at least
// once a second and at exit, so that a request never waits on a system call or a slow disk.
// When the disk falls far behind, lines are dropped and counted rather than held without end.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace server::http {

enum class LogSeverity { kInfo, kWarning, kError };

// What is known of one request when its answer is sent.
struct RequestRecord {
  std::string_view listener;  // the listener's name, e.g. "api"
  std::string_view method;
  std::string_view path;  // without the query string
  std::string_view peer;
  int status = 0;
  std::string_view code;  // the handler's own result code; empty when it gave none
  std::string_view note;  // why a request was refused; empty otherwise
  double ms = -1;         // from its first byte to the answer; negative when not measured
  LogSeverity severity = LogSeverity::kInfo;
};

class RequestLog {
 public:
  // Turns a record into one line (no newline). The default writes the text format of
  // docs/server.md; another format (JSON lines) is set with SetFormatter.
  using Formatter = std::function<std::string(const RequestRecord&)>;

  // Writes to `fd` (stderr by default), which the log does not own.
  explicit RequestLog(int fd = 2, std::size_t maxPendingBytes = 8 << 20);
  ~RequestLog();
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  void SetFormatter(Formatter formatter);
  void Request(const RequestRecord& record);
  // A line of the connection layer's own ("[warning] tls handshake ...").
  void Line(LogSeverity severity, std::string_view text);
  // Writes everything gathered so far before it returns.
  void Flush();

  // The default text format, also for formatters that wrap it.
  static std::string TextLine(const RequestRecord& record);
  // `text` made safe inside double quotes: quotes, backslashes and control characters are
  // escaped, so a note can neither end the field nor start a line of its own.
  static std::string Quote(std::string_view text);
  static const char* Tag(LogSeverity severity);

 private:
  void Append(std::string line);
  void WriterLoop();
  void WriteOut(std::string& data);

  const int m_fd;
  const std::size_t m_maxPending;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_flushed;
  std::string m_pending;
  std::size_t m_dropped = 0;
  bool m_flushWanted = false;
  unsigned long m_flushRequests = 0;
  unsigned long m_flushesDone = 0;
  bool m_stop = false;
  std::mutex m_formatMutex;
  Formatter m_formatter;
  std::thread m_writer;
};

}  // namespace server::http
