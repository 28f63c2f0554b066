/*
 * Drives the application frame by frame. Step, StepPaced and RunRealtime differ only in how they
 * choose the time step and whether they sleep; all go through RunFrame, which alternates World's
 * own stages with the systems registered for each phase. Systems and outside waits are kept by id,
 * and a removed system is only marked until its phase next finishes.
 */
#include "engine/app/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/app/NullFrontEnd.h"

namespace engine {
namespace {

Engine* g_engine = nullptr;
constexpr double kMaximumDeltaTime = 1.0 / 3.0;

}  // namespace

Engine::Engine(std::unique_ptr<FrontEnd> frontEnd)
    : m_frontEnd(frontEnd ? std::move(frontEnd) : std::make_unique<NullFrontEnd>()),
      m_world(std::make_unique<World>()) {
  // Remembers the engine that was current so the destructor can restore it, which relies on nested
  // engines being destroyed in reverse order. Attach comes last, when the world exists and
  // Current() already returns this engine.
  m_previous = g_engine;
  g_engine = this;
  m_frontEnd->Attach(*this);
}

Engine::~Engine() {
  // The world goes first, while Current() still returns this engine and the front end still
  // exists.
  m_world.reset();
  g_engine = m_previous;
  m_frontEnd.reset();
}

Engine* Engine::Current() { return g_engine; }

bool Engine::IsQuitRequested() const {
  return m_quitRequested || m_frontEnd->IsQuitRequested();
}

void Engine::Step(double dt) { RunFrame(dt, -1.0); }

void Engine::RunFrame(double dt, double realtime) {
  World& w = *m_world;
  w.BeginFrame(dt, realtime);
  m_frontEnd->PollEvents();
  RunPhase(FramePhase::Input);
  w.RunCreated();
  // Passed as a callback because the systems must run within the fixed stepping, not once after
  // it.
  w.RunFixedSteps([this] { RunPhase(FramePhase::FixedUpdate); });
  w.RunUpdate();
  RunPhase(FramePhase::Update);
  w.RunResumed();
  w.RunLateUpdate();
  RunPhase(FramePhase::LateUpdate);
  RunPhase(FramePhase::PreRender);
  m_frontEnd->BeginFrame();
  RunPhase(FramePhase::Render);
  m_frontEnd->Present();
  w.RunEndOfFrame();
  RunPhase(FramePhase::EndOfFrame);
  w.RunDeferred();
}

void Engine::StepFrames(int frames, double dt) {
  for (int i = 0; i < frames; ++i) Step(dt);
}

void Engine::StepPaced(double dt) {
  const auto start = std::chrono::steady_clock::now();
  Step(dt);
  // The wait is tested after the step, so a request begun in this frame already slows it. With dt
  // = 0.02 and 5 ms of work, the sleep is about 15 ms.
  if (IsWaitingOnOutside()) std::this_thread::sleep_until(start + std::chrono::duration<double>(dt));
}

int Engine::AddOutsideWait(std::function<bool()> pending) {
  // Systems and waits draw from the same counter, so an id of one kind never matches an entry of
  // the other.
  const int id = m_nextSystemId++;
  m_outsideWaits.emplace_back(id, std::move(pending));
  return id;
}

void Engine::RemoveOutsideWait(int id) {
  std::erase_if(m_outsideWaits, [id](const auto& wait) { return wait.first == id; });
}

bool Engine::IsWaitingOnOutside() const {
  return std::any_of(m_outsideWaits.begin(), m_outsideWaits.end(), [](const auto& wait) { return wait.second(); });
}

void Engine::RunRealtime() {
  using Clock = std::chrono::steady_clock;
  const auto loopStart = Clock::now();
  const double realtimeAtStart = m_world->clock().realtime;
  auto last = loopStart;
  bool first = true;
  while (!IsQuitRequested()) {
    auto frameStart = Clock::now();
    // The first frame has no predecessor and gets a step of 0.
    double dt = first ? 0.0 : std::chrono::duration<double>(frameStart - last).count();
    first = false;
    last = frameStart;
    // Measured from the start of the loop rather than summed, and not clamped: after a 2 s stall
    // the step is 1/3 s, but real time still moves on by 2 s.
    double realtime =
        realtimeAtStart + std::chrono::duration<double>(frameStart - loopStart).count();
    RunFrame(std::clamp(dt, 0.0, kMaximumDeltaTime), realtime);
    if (m_targetFrameRate > 0) {
      auto budget = std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / m_targetFrameRate));
      // The budget counts from the start of the frame, so work time is included: at 60 fps, 10 ms
      // of work leaves about 6.7 ms of sleep. A frame over budget does not sleep.
      std::this_thread::sleep_until(frameStart + budget);
    }
  }
}

int Engine::AddSystem(FramePhase phase, std::function<void()> system, int order) {
  auto& list = m_systems[static_cast<int>(phase)];
  int id = m_nextSystemId++;
  System s{id, order, std::move(system)};
  // upper_bound finds the place after entries of equal order, which keeps registration order: a
  // new 0 in the orders 0, 0, 5 goes in at index 2.
  auto pos = std::upper_bound(list.begin(), list.end(), order,
                              [](int o, const std::shared_ptr<System>& e) { return o < e->order; });
  list.insert(pos, std::make_shared<System>(std::move(s)));
  return id;
}

void Engine::RemoveSystem(int id) {
  for (auto& list : m_systems) {
    for (auto& s : list) {
      // Only marked, because RunPhase may be going through the systems. Its snapshot shares these
      // objects and so sees the mark; the entry is erased at the end of the phase.
      if (s->id == id) s->removed = true;
    }
  }
}

void Engine::RunPhase(FramePhase phase) {
  auto& list = m_systems[static_cast<int>(phase)];
  if (list.empty()) return;
  // A copy of the list: systems added now start next frame, removed ones are skipped.
  auto snapshot = list;
  for (auto& s : snapshot) {
    if (!s->removed) s->fn();
  }
  std::erase_if(list, [](const std::shared_ptr<System>& s) { return s->removed; });
}

void Engine::SetApplicationPaused(bool paused) {
  // Repeated reports of the same state send no second notification.
  if (m_paused == paused) return;
  m_paused = paused;
  m_world->SendApplicationPause(paused);
}

}  // namespace engine
