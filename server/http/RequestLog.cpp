/*
 * Turns records into text lines, gathers them in one string under a mutex and writes them out from
 * a single background thread. A caller formats its line first, under a separate lock, then appends
 * it; the writer is woken when a batch starts or grows large. It swaps the whole string out and
 * writes with the mutex released, so an append does not wait on the write. Flush and the
 * destructor steer the writer through flags and a ticket count kept under that same mutex.
 */
#include "server/http/RequestLog.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

namespace server::http {

namespace {
constexpr std::size_t kWakeAtBytes = 64 * 1024;
constexpr auto kGather = std::chrono::milliseconds(20);
}

// The thread starts in the body, once the other members it uses have been constructed.
RequestLog::RequestLog(int fd, std::size_t maxPendingBytes)
    : m_fd(fd), m_maxPending(maxPendingBytes), m_formatter(&RequestLog::TextLine) {
  m_writer = std::thread([this] { WriterLoop(); });
}

// Returns after the writer has emptied m_pending and ended; the descriptor stays open.
RequestLog::~RequestLog() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  m_writer.join();
}

// An empty formatter brings back TextLine, so Request can call m_formatter without a check.
void RequestLog::SetFormatter(Formatter formatter) {
  std::lock_guard lock(m_formatMutex);
  m_formatter = formatter ? std::move(formatter) : Formatter(&RequestLog::TextLine);
}

const char* RequestLog::Tag(LogSeverity severity) {
  switch (severity) {
    case LogSeverity::kInfo: return "info";
    case LogSeverity::kWarning: return "warning";
    case LogSeverity::kError: return "error";
  }
  return "info";
}

// Adds no surrounding quotes; TextLine does that. Byte 0x1b becomes the four characters \x1b,
// while bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable.
std::string RequestLog::Quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// Control characters in a method or path become '?', so a crafted path cannot forge or
// break log lines; long ones are cut.
void AppendPrintable(std::string& out, std::string_view text, std::size_t max) {
  if (text.size() > max) text = text.substr(0, max);
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // A space is replaced too, because spaces separate the fields of the line.
    out += (u < 0x20 || u == 0x7f || c == ' ') ? '?' : c;
  }
}

}  // namespace

std::string RequestLog::TextLine(const RequestRecord& r) {
  std::string line;
  line.reserve(128);
  line += '[';
  line += Tag(r.severity);
  line += "] request ";
  AppendPrintable(line, r.method.empty() ? std::string_view("-") : r.method, 16);
  line += ' ';
  AppendPrintable(line, r.path.empty() ? std::string_view("-") : r.path, 200);
  line += " status=";
  line += std::to_string(r.status);
  line += " code=";
  if (r.code.empty()) line += '-';
  else AppendPrintable(line, r.code, 16);
  line += " ms=";
  if (r.ms < 0) {
    line += '-';
  } else {
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.2f", r.ms);
    line += ms;
  }
  if (!r.note.empty()) {
    line += " note=\"";
    // Cut before quoting, so that the cut cannot split an escape sequence.
    line += Quote(r.note.substr(0, 300));
    line += '"';
  }
  return line;
}

// The formatter runs under the lock, one call at a time, so it must not call Request or
// SetFormatter itself.
void RequestLog::Request(const RequestRecord& record) {
  std::string line;
  {
    std::lock_guard lock(m_formatMutex);
    line = m_formatter(record);
  }
  Append(std::move(line));
}

void RequestLog::Line(LogSeverity severity, std::string_view text) {
  std::string line = "[";
  line += Tag(severity);
  line += "] ";
  line += text;
  Append(std::move(line));
}

void RequestLog::Append(std::string line) {
  line += '\n';
  bool wake = false;
  {
    std::lock_guard lock(m_mutex);
    // A line that does not fit is dropped whole; the writer reports the count in its next round.
    if (m_pending.size() + line.size() > m_maxPending) {
      ++m_dropped;
      return;
    }
    // The writer is woken by the first line of a batch and when a batch grows large; the
    // lines between cost no system call.
    wake = m_pending.empty();
    m_pending += line;
    wake = wake || m_pending.size() >= kWakeAtBytes;
  }
  if (wake) m_wake.notify_one();
}

void RequestLog::Flush() {
  std::unique_lock lock(m_mutex);
  const unsigned long ticket = ++m_flushRequests;
  m_flushWanted = true;
  m_wake.notify_one();
  // A ticket is done once a batch taken after it was issued has been handed to WriteOut. A stop
  // also ends the wait.
  m_flushed.wait(lock, [&] { return m_flushesDone >= ticket || m_stop; });
}

void RequestLog::WriteOut(std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(m_fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // nowhere to write to: the lines are lost, the server goes on
    done += static_cast<std::size_t>(n);
  }
  data.clear();
}

void RequestLog::WriterLoop() {
  std::string batch;
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait_for(lock, std::chrono::seconds(1), [&] { return m_stop || m_flushWanted || !m_pending.empty(); });
    if (!m_stop && !m_flushWanted && m_pending.size() < kWakeAtBytes) {
      // Gather what else comes within a short while, so that a busy server writes a few
      // dozen times a second however many requests it answers.
      m_wake.wait_for(lock, kGather, [&] { return m_stop || m_flushWanted || m_pending.size() >= kWakeAtBytes; });
    }
    const bool stop = m_stop;
    // Read under the same lock as the swap: lines appended before this ticket are in this batch or
    // an earlier one.
    const unsigned long flushTicket = m_flushRequests;
    m_flushWanted = false;
    batch.swap(m_pending);
    if (m_dropped != 0) {
      batch += "[warning] request log: " + std::to_string(m_dropped) +
               " lines dropped, the log could not be written fast enough\n";
      m_dropped = 0;
    }
    lock.unlock();
    WriteOut(batch);
    lock.lock();
    m_flushesDone = flushTicket;
    m_flushed.notify_all();
    // Lines may have come in while the lock was released, so a stop goes round again until nothing
    // is pending.
    if (stop && m_pending.empty()) break;
  }
}

}  // namespace server::http
