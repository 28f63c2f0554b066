/*
 * Copies each line out to stderr and to the registered sinks, with one mutex guarding the level,
 * the handle counter and the sink list. The level shortcuts funnel into Write, which snapshots
 * that state under the lock and does the output after releasing it. LogCapture is built on the
 * same sink list: it registers on construction, stores what it receives and unregisters by handle
 * on destruction.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  LogLevel consoleLevel = LogLevel::Info;
  int nextHandle = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
};

LogState& State() {
  // Built on first use, so code that logs during static initialisation still finds a constructed
  // state.
  static LogState state;
  return state;
}

const char* LevelTag(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
  std::vector<Sink> sinks;
  LogLevel console;
  {
    // The lock covers only the copying. The mutex is not recursive, so a sink that logs or calls
    // AddSink or RemoveSink would deadlock if it ran while the lock was held.
    std::lock_guard lock(State().mutex);
    console = State().consoleLevel;
    sinks.reserve(State().sinks.size());
    for (auto& entry : State().sinks) sinks.push_back(entry.second);
  }
  if (level >= console) {
    // A string_view need not end in a null character, so the length is passed explicitly.
    std::fprintf(stderr, "[%s] %.*s\n", LevelTag(level), static_cast<int>(message.size()),
                 message.data());
  }
  for (auto& sink : sinks) sink(level, message);
}

void Log::SetConsoleLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().consoleLevel = level;
}

LogLevel Log::ConsoleLevel() {
  std::lock_guard lock(State().mutex);
  return State().consoleLevel;
}

// On failure out keeps its previous value, so a caller can preset a default.
bool Log::ParseLevel(std::string_view text, LogLevel& out) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "info") { out = LogLevel::Info; return true; }
  if (lower == "warning" || lower == "warn") { out = LogLevel::Warning; return true; }
  if (lower == "error") { out = LogLevel::Error; return true; }
  return false;
}

int Log::AddSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  // Handles count up from 1 and are not handed out again after removal, so an old handle does not
  // hit a newer sink.
  int handle = State().nextHandle++;
  State().sinks.emplace_back(handle, std::move(sink));
  return handle;
}

void Log::RemoveSink(int handle) {
  std::lock_guard lock(State().mutex);
  auto& sinks = State().sinks;
  sinks.erase(std::remove_if(sinks.begin(), sinks.end(),
                             [handle](const auto& e) { return e.first == handle; }),
              sinks.end());
}

LogCapture::LogCapture() {
  m_handle = Log::AddSink([this](LogLevel level, std::string_view text) {
    // The view is copied into a string because its text need not outlive the call.
    m_lines.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { Log::RemoveSink(m_handle); }

int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(),
                                        [&](const Line& l) { return l.text == text; }));
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
  return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const Line& l) {
    return l.level == level && l.text == text;
  }));
}

bool LogCapture::Contains(std::string_view fragment) const {
  return std::any_of(m_lines.begin(), m_lines.end(), [&](const Line& l) {
    return l.text.find(fragment) != std::string::npos;
  });
}

}  // namespace engine
