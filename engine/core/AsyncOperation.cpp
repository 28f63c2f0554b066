/*
 * Callbacks wait in a list until completion, which runs each of them once.
 */
#include "engine/core/AsyncOperation.h"

#include <utility>

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
  if (!callback) return;
  if (m_done) {
    callback(*this);
    return;
  }
  m_completed.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
  if (m_done) return;
  // Set before the callbacks run, so OnCompleted called from one runs its argument at once.
  m_done = true;
  m_progress = 1.0f;
  auto callbacks = std::move(m_completed);
  m_completed.clear();
  for (auto& cb : callbacks) cb(*this);
}

}  // namespace engine
