#pragma once
// One running animation of a value over a duration: a delay, an ease, a completion call.
// Made by the functions of Tweens and advanced by TweenManager; hold the shared pointer to
// kill it or ask whether it still runs.
#include <functional>
#include <memory>

#include "engine/core/Delegate.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/tween/Ease.h"

namespace engine {

class Tween {
 public:
  // `start` runs when the delay is over and reads the start value; `apply` gets the eased
  // progress (0 to 1, the end value exactly at 1).
  Tween(float duration, std::function<void()> start, std::function<void(float)> apply);

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // Called once, after the end value has been applied.
  Tween& OnComplete(std::function<void()> callback);
  // The tween belongs to `target` (for KillTweensOf), and to `owner` too when given (the
  // object carrying the target). With `alive` given, it dies silently once that object is
  // gone.
  Tween& SetTarget(const void* target, const void* owner = nullptr);
  Tween& SetAliveCheck(ObjectRegistry::Id id);

  // Stops the tween. With `complete`, the end value is applied and the completion call
  // made first (unless it had finished already).
  void Kill(bool complete = false);

  bool isActive() const { return !m_finished; }
  // Seconds since it was made, delay included.
  float elapsed() const { return static_cast<float>(m_elapsed); }
  float duration() const { return m_duration; }
  float delay() const { return m_delay; }
  Ease ease() const { return m_ease; }
  bool BelongsTo(const void* target) const {
    return target && (target == m_target || target == m_owner);
  }

  // Advances by `dt` seconds; false once it has finished (completed or killed).
  bool Advance(float dt);

 private:
  void Complete();
  bool TargetGone() const;

  float m_duration;
  float m_delay = 0.0f;
  double m_elapsed = 0.0;  // summed in double so that many small frames add up exactly enough
  Ease m_ease = Ease::OutQuad;
  bool m_started = false;
  bool m_finished = false;
  bool m_checkAlive = false;
  ObjectRegistry::Id m_aliveId;
  const void* m_target = nullptr;
  const void* m_owner = nullptr;
  std::function<void()> m_start;
  std::function<void(float)> m_apply;
  std::function<void()> m_onComplete;
};

}  // namespace engine
