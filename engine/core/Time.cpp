/*
 * Reads and writes the clock of the current World, or a static fallback clock when there is none.
 * The clock is looked up anew on each call, so callers never hold a reference to one that may go
 * away.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {
namespace {

// Read and written when no world exists (before start-up, in tools).
World::Clock& FallbackClock() {
  static World::Clock clock;
  return clock;
}

World::Clock& Clock() {
  World* w = World::Current();
  return w ? w->clock() : FallbackClock();
}

}  // namespace

// Inside a fixed step this is the fixed clock's time, matching what deltaTime() returns there.
double Time::time() {
  const auto& c = Clock();
  return c.inFixedStep ? c.fixedTime : c.time;
}
float Time::deltaTime() {
  const auto& c = Clock();
  return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() { return Clock().unscaledDeltaTime; }
double Time::unscaledTime() { return Clock().unscaledTime; }
float Time::fixedDeltaTime() { return Clock().fixedDeltaTime; }
// Zero, negative and NaN steps are ignored and the former step stays.
void Time::SetFixedDeltaTime(float seconds) {
  if (seconds > 0.0f) Clock().fixedDeltaTime = seconds;
}
float Time::timeScale() { return Clock().timeScale; }
void Time::SetTimeScale(float scale) { Clock().timeScale = scale < 0.0f ? 0.0f : scale; }
double Time::realtimeSinceStartup() { return Clock().realtime; }
int Time::frameCount() { return Clock().frameCount; }
bool Time::inFixedTimeStep() { return Clock().inFixedStep; }

}  // namespace engine
