#pragma once
// The main-thread side shared by the stand-in SDKs: the queue their reports wait in, the
// per-frame timers that drive loads, countdowns and tasks, and the data folder where they
// keep their own small files. One engine Update-phase system runs it: each frame, every
// ticker advances by the unscaled frame time, then every report queued before the frame's
// delivery began is handed to its listener. Reports therefore never run inside the call
// that caused them.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace engine {
class Engine;
}

namespace sdk {

class SdkRuntime {
 public:
  static SdkRuntime& Get();

  // Queues `event` for delivery on the main thread in the next delivery pass. Thread-safe.
  void Post(std::function<void()> event);
  // `tick(dt)` runs once per frame with the unscaled frame time, before delivery.
  int AddTicker(std::function<void(float)> tick);
  void RemoveTicker(int id);

  // Runs Step every frame in `engine`'s Update phase. Attaching again (the same engine or
  // a new one) replaces the earlier attachment, whose system does nothing from then on.
  void AttachTo(engine::Engine& engine);
  // One frame's work: tickers, then the reports queued before this call; reports queued
  // while delivering wait for the next frame. Returns how many reports were delivered.
  int Step(float dt);
  std::size_t pendingCount() const;
  // Drops queued reports (between tests); tickers stay with their owners.
  void Clear();

  // Where the stand-ins keep their files (the game's data folder); empty keeps nothing.
  void SetDataDir(std::string dir) { m_dataDir = std::move(dir); }
  const std::string& dataDir() const { return m_dataDir; }
  // dataDir()/name, or empty when no data folder is set.
  std::string DataFile(const std::string& name) const;

 private:
  mutable std::mutex m_mutex;
  std::deque<std::function<void()>> m_pending;
  std::map<int, std::function<void(float)>> m_tickers;
  int m_nextTicker = 1;
  int m_generation = 0;
  std::string m_dataDir;
};

}  // namespace sdk
