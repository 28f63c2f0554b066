#pragma once
// The application: owns the scene runtime (World) and the front end and runs the frame
// loop. One frame, in order:
//   1. the front end polls input; Input systems (pointer dispatch)
//   2. OnCreated of objects activated since the last frame
//   3. fixed steps of 0.02 s accumulated from scaled time: FixedUpdate, FixedUpdate systems
//   4. Update, then Update systems
//   5. routines whose wait is over, scheduled calls that are due
//   6. LateUpdate, then LateUpdate systems
//   7. PreRender systems; front end BeginFrame; Render systems; front end Present
//   8. routines waiting for the end of the frame; EndOfFrame systems
//   9. deferred destruction (children first), pending scene switch, background loads
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/app/FramePhase.h"
#include "engine/app/FrontEnd.h"
#include "engine/core/World.h"

namespace engine {

class Engine {
 public:
  // Takes `frontEnd` over (a NullFrontEnd when null) and creates the world.
  explicit Engine(std::unique_ptr<FrontEnd> frontEnd = nullptr);
  // Destroys every scene (their OnDisable/OnDestroyed hooks run), then the front end.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process; null when none exists.
  static Engine* Current();

  World& world() { return *m_world; }
  FrontEnd& frontEnd() { return *m_frontEnd; }

  // Runs one frame of exactly `dt` unscaled seconds (headless runs, tests, the bot).
  void Step(double dt);
  // Runs `frames` frames of `dt` each.
  void StepFrames(int frames, double dt);
  // One frame of exactly `dt` for headless runs of the game: while something outside the
  // program is awaited (IsWaitingOnOutside), the frame also lasts `dt` of wall-clock time,
  // so that game-time time-outs on a request mean real seconds; otherwise frames run as
  // fast as they compute. The step itself stays fixed either way.
  void StepPaced(double dt);
  // Registers `pending`, asked after each paced frame whether it waits on the outside (a
  // web request in flight, a download, a video watched in real time). Returns its id.
  int AddOutsideWait(std::function<bool()> pending);
  void RemoveOutsideWait(int id);
  bool IsWaitingOnOutside() const;
  // Runs frames following real time until Quit is called or the front end asks to quit;
  // frames are paced to the target frame rate and a long frame counts at most 1/3 s.
  void RunRealtime();
  void Quit() { m_quitRequested = true; }
  bool IsQuitRequested() const;
  // 0 or less: no pacing (as fast as the front end presents).
  void SetTargetFrameRate(int fps) { m_targetFrameRate = fps; }
  int targetFrameRate() const { return m_targetFrameRate; }

  // Registers `system` to run at `phase` every frame; lower `order` runs first, equal
  // orders in registration order. A system added while its phase runs starts next frame;
  // one removed while its phase runs is not called again.
  int AddSystem(FramePhase phase, std::function<void()> system, int order = 0);
  void RemoveSystem(int id);

  // The application went to the background or came back: OnApplicationPause(paused) for
  // every active behaviour. Front ends call it on focus or visibility changes.
  void SetApplicationPaused(bool paused);
  bool isApplicationPaused() const { return m_paused; }

 private:
  struct System {
    int id;
    int order;
    std::function<void()> fn;
    bool removed = false;
  };
  void RunPhase(FramePhase phase);
  // One frame of `dt` seconds; `realtime` < 0 advances real time by dt.
  void RunFrame(double dt, double realtime);

  std::unique_ptr<FrontEnd> m_frontEnd;
  std::unique_ptr<World> m_world;
  std::vector<std::shared_ptr<System>> m_systems[kFramePhaseCount];
  int m_nextSystemId = 1;
  std::vector<std::pair<int, std::function<bool()>>> m_outsideWaits;
  bool m_quitRequested = false;
  bool m_paused = false;
  int m_targetFrameRate = 60;
  Engine* m_previous = nullptr;
};

}  // namespace engine
