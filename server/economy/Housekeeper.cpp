/*
 * Calls the given function on a background thread, pausing one interval before each call, until
 * destruction. The mutex guards the stop flag and is released during each call, so the destructor
 * can set the flag at once, though its join still waits for a call in progress.
 */
#include "server/economy/Housekeeper.h"

#include <chrono>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace server {

Housekeeper::Housekeeper(std::function<void()> purge, double intervalSeconds) : m_purge(std::move(purge)) {
  m_thread = std::thread([this, intervalSeconds] { Loop(intervalSeconds); });
}

Housekeeper::~Housekeeper() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

void Housekeeper::Loop(double intervalSeconds) {
  const auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(intervalSeconds));
  std::unique_lock lock(m_mutex);
  for (;;) {
    // True means stop; false means the interval passed, so the first purge comes one full interval
    // after construction.
    if (m_wake.wait_for(lock, interval, [this] { return m_stop; })) return;
    lock.unlock();
    try {
      m_purge();
    } catch (const std::exception& e) {
      // The store is busy or gone for a moment: the next round tries again.
      engine::Log::Warning(std::string("purging lapsed sessions and video keys failed: ") + e.what());
    }
    lock.lock();
  }
}

}  // namespace server
