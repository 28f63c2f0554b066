#pragma once
// Runs every live tween once per frame with the frame's scaled time, in the Update phase
// of the frame loop (after the behaviours' Update). Tweens made while the tweens run (in
// a completion call, say) start on the next frame; finished ones are dropped after the
// pass.
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Engine;

class TweenManager {
 public:
  // Plugs Update(Time::deltaTime()) into the engine's Update phase; returns the system id.
  static int Install(Engine& engine);

  static std::shared_ptr<Tween> Add(std::shared_ptr<Tween> tween);
  static void Update(float scaledDeltaTime);
  // Kills every tween whose target (or the target's object) is `target`; with `complete`
  // each jumps to its end and makes its completion call. Returns how many were killed.
  static int KillTweensOf(const void* target, bool complete = false);
  static void KillAll();
  // Live tweens (for tests and leak checks).
  static int activeCount();
};

}  // namespace engine
