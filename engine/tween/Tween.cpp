/*
 * Advance sums time, waits out the delay, runs m_start once and then passes eased progress to
 * m_apply until Complete ends the run. Kill can use Complete too, for an early finish. Both check
 * TargetGone first, so a tween tied to a dead object ends without running its callbacks.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

namespace engine {

Tween::Tween(float duration, std::function<void()> start, std::function<void(float)> apply)
    : m_duration(std::max(0.0f, duration)), m_start(std::move(start)), m_apply(std::move(apply)) {}

Tween& Tween::SetEase(Ease ease) {
  m_ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  m_delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  m_onComplete = std::move(callback);
  return *this;
}

Tween& Tween::SetTarget(const void* target, const void* owner) {
  m_target = target;
  m_owner = owner;
  return *this;
}

Tween& Tween::SetAliveCheck(ObjectRegistry::Id id) {
  m_checkAlive = true;
  m_aliveId = id;
  return *this;
}

bool Tween::TargetGone() const { return m_checkAlive && !ObjectRegistry::IsAlive(m_aliveId); }

void Tween::Complete() {
  // Set before the callbacks, so a Kill or Advance made from inside them returns at once.
  m_finished = true;
  m_apply(1.0f);
  // Moved out first: the callback may start new tweens or drop the last reference.
  auto callback = std::move(m_onComplete);
  m_onComplete = nullptr;
  if (callback) callback();
}

void Tween::Kill(bool complete) {
  if (m_finished) return;
  if (complete && !TargetGone()) {
    // A tween killed during its delay has no start value yet, so m_start runs before the end is
    // applied.
    if (!m_started) {
      m_started = true;
      if (m_start) m_start();
    }
    Complete();
    return;
  }
  m_finished = true;
  m_onComplete = nullptr;
}

bool Tween::Advance(float dt) {
  if (m_finished) return false;
  if (TargetGone()) {
    m_finished = true;
    m_onComplete = nullptr;
    return false;
  }
  m_elapsed += std::max(0.0f, dt);
  if (m_elapsed < static_cast<double>(m_delay)) return true;
  if (!m_started) {
    m_started = true;
    if (m_start) m_start();
  }
  const double run = m_elapsed - static_cast<double>(m_delay);
  // A zero duration ends here, so the division below never meets zero. With delay 0.5 and duration
  // 2, an elapsed time of 1 gives progress 0.25.
  if (run >= static_cast<double>(m_duration)) {
    Complete();
    return false;
  }
  m_apply(EaseValue(m_ease, static_cast<float>(run / m_duration)));
  return true;
}

}  // namespace engine
