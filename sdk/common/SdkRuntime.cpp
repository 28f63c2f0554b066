#include "sdk/common/SdkRuntime.h"

#include <exception>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace sdk {

SdkRuntime& SdkRuntime::Get() {
  static SdkRuntime runtime;
  return runtime;
}

void SdkRuntime::Post(std::function<void()> event) {
  std::lock_guard lock(m_mutex);
  m_pending.push_back(std::move(event));
}

int SdkRuntime::AddTicker(std::function<void(float)> tick) {
  // Ids only count up, so a stale id never removes a newer ticker, and the ordered map runs
  // tickers in the order they were added.
  int id = m_nextTicker++;
  m_tickers.emplace(id, std::move(tick));
  return id;
}

void SdkRuntime::RemoveTicker(int id) { m_tickers.erase(id); }

void SdkRuntime::AttachTo(engine::Engine& engine) {
  int generation = ++m_generation;
  engine.AddSystem(engine::FramePhase::Update, [this, generation] {
    // An engine system stays registered, so an earlier attachment sees that the generation has
    // moved on and returns.
    if (generation != m_generation) return;
    Step(static_cast<float>(engine::Time::unscaledDeltaTime()));
  });
}

int SdkRuntime::Step(float dt) {
  // Tickers may add or remove tickers (a finished countdown removes itself).
  std::vector<int> ids;
  ids.reserve(m_tickers.size());
  for (const auto& [id, fn] : m_tickers) ids.push_back(id);
  for (int id : ids) {
    // Looked up again because an earlier ticker in this pass may have removed it.
    auto it = m_tickers.find(id);
    if (it == m_tickers.end()) continue;
    // A copy is called, since a ticker that removes itself would otherwise destroy the function
    // while it runs.
    auto fn = it->second;
    fn(dt);
  }
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(m_mutex);
    // Swapping under the lock and delivering outside it lets a listener call Post without
    // deadlock.
    batch.swap(m_pending);
  }
  int delivered = 0;
  for (auto& event : batch) {
    try {
      event();
      ++delivered;
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("SDK report failed in its listener: ") + e.what());
    }
  }
  return delivered;
}

std::size_t SdkRuntime::pendingCount() const {
  std::lock_guard lock(m_mutex);
  return m_pending.size();
}

void SdkRuntime::Clear() {
  std::lock_guard lock(m_mutex);
  m_pending.clear();
}

std::string SdkRuntime::DataFile(const std::string& name) const {
  if (m_dataDir.empty()) return {};
  return m_dataDir.back() == '/' ? m_dataDir + name : m_dataDir + "/" + name;
}

}  // namespace sdk
