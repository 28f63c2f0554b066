#pragma once
// Process-wide logging with three levels. Lines go to stderr (at or above the console
// level) and to every registered sink; tests and the bot register sinks to read them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Lines below this level are not printed to stderr (sinks still get every line).
  static void SetConsoleLevel(LogLevel level);
  static LogLevel ConsoleLevel();
  // Parses "info", "warning" or "error" (any case); false for anything else.
  static bool ParseLevel(std::string_view text, LogLevel& out);

  // Returns a handle for RemoveSink. Sinks are called on the logging thread.
  static int AddSink(Sink sink);
  static void RemoveSink(int handle);
};

// Collects every log line written while it lives; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    LogLevel level;
    std::string text;
  };
  const std::vector<Line>& lines() const { return m_lines; }
  // How many lines equal `text` exactly (at any level).
  int Count(std::string_view text) const;
  int Count(LogLevel level, std::string_view text) const;
  bool Contains(std::string_view fragment) const;
  void Clear() { m_lines.clear(); }

 private:
  std::vector<Line> m_lines;
  int m_handle = -1;
};

}  // namespace engine
