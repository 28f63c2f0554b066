/*
 * Keeps the shared list of tweens and advances it on each Update. Add appends to the list,
 * finished or killed tweens stay in it until Sweep drops them, and s_updating holds that sweep
 * back while a pass is running.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
std::vector<std::shared_ptr<Tween>>& Live() {
  static std::vector<std::shared_ptr<Tween>> tweens;
  return tweens;
}
void Sweep() {
  auto& live = Live();
  live.erase(std::remove_if(live.begin(), live.end(), [](const auto& t) { return !t->isActive(); }),
             live.end());
}
bool s_updating = false;
}  // namespace

int TweenManager::Install(Engine& engine) {
  return engine.AddSystem(FramePhase::Update, [] { Update(Time::deltaTime()); });
}

std::shared_ptr<Tween> TweenManager::Add(std::shared_ptr<Tween> tween) {
  Live().push_back(tween);
  return tween;
}

void TweenManager::Update(float dt) {
  s_updating = true;
  // Index loop over the tweens present at the start: callbacks may append.
  const std::size_t count = Live().size();
  for (std::size_t i = 0; i < count; ++i) {
    // A copy, not a reference: a callback that adds a tween may reallocate the list, and the copy
    // also keeps this tween alive through Advance.
    std::shared_ptr<Tween> tween = Live()[i];
    tween->Advance(dt);
  }
  s_updating = false;
  Sweep();
}

int TweenManager::KillTweensOf(const void* target, bool complete) {
  int killed = 0;
  // Copy: completion calls may add tweens.
  const auto snapshot = Live();
  for (const auto& tween : snapshot) {
    if (tween->isActive() && tween->BelongsTo(target)) {
      tween->Kill(complete);
      ++killed;
    }
  }
  // When called from a callback inside Update, a sweep here would shift the entries and could
  // leave Update's index past the end; Update sweeps after its loop instead.
  if (!s_updating) Sweep();
  return killed;
}

void TweenManager::KillAll() {
  const auto snapshot = Live();
  for (const auto& tween : snapshot) tween->Kill(false);
  if (!s_updating) Sweep();
}

int TweenManager::activeCount() {
  return static_cast<int>(std::count_if(Live().begin(), Live().end(),
                                        [](const auto& t) { return t->isActive(); }));
}

}  // namespace engine
