// The frame loop: the order of one frame's steps with plugged-in systems, fixed-step
// accumulation, the clock, systems added or removed mid-frame, and quitting.
#include <gmock/gmock.h>

#include "engine/app/NullFrontEnd.h"
#include "tests/engine/CoreTestSupport.h"

namespace {

using coretest::Journal;
using coretest::Probe;
using engine::Engine;
using engine::FramePhase;
using engine::Routine;

// Writes each call of the engine into the same journal as the components and systems, so one list
// shows how they interleave. The journal is borrowed and must outlive the engine.
class RecordingFrontEnd : public engine::FrontEnd {
 public:
  explicit RecordingFrontEnd(Journal* j) : m_journal(j) {}
  void Attach(Engine&) override { m_journal->push_back("attach"); }
  void PollEvents() override { m_journal->push_back("poll"); }
  void BeginFrame() override { m_journal->push_back("begin-frame"); }
  void Present() override { m_journal->push_back("present"); }

 private:
  Journal* m_journal;
};

// Endless on purpose: each round waits once for the next frame and once for the end of that frame,
// so a full frame leaves two entries.
Routine ResumeLog(Journal* j) {
  for (;;) {
    co_await nullptr;
    j->push_back("routine");
    co_await engine::WaitForEndOfFrame();
    j->push_back("end-of-frame routine");
  }
}

TEST(AppEngineTest, OneFrameRunsEveryStepInOrder) {
  Journal journal;
  Engine e(std::make_unique<RecordingFrontEnd>(&journal));
  auto* go = engine::GameObject::Create("B");
  auto* p = go->AddComponent<Probe>(&journal);
  p->recordFixed = true;
  // The host has no journal, so of this object only the routine's lines appear. The routine starts
  // while frame 1 creates the host, so its first entry comes in frame 2.
  auto* host = engine::GameObject::Create("Host")->AddComponent<Probe>(nullptr);
  host->onCreated = [&](Probe& self) { self.StartRoutine(ResumeLog(&journal)); };
  p->onUpdate = [&](Probe& self) {
    if (engine::Time::frameCount() == 2) engine::Object::Destroy(self.gameObject());
  };
  for (auto [phase, name] : {std::pair{FramePhase::Input, "input"},
                             {FramePhase::FixedUpdate, "fixed"}, {FramePhase::Update, "update"},
                             {FramePhase::LateUpdate, "late"}, {FramePhase::PreRender, "pre-render"},
                             {FramePhase::Render, "render"}, {FramePhase::EndOfFrame, "end"}}) {
    std::string n = name;
    e.AddSystem(phase, [&journal, n] { journal.push_back(n); });
  }
  // Drops what the set-up recorded, so that the list below holds the two steps and nothing else.
  journal.clear();
  // 0.02 is exactly one fixed step, so FixedUpdate runs once in each frame.
  e.Step(0.02);
  e.Step(0.02);
  EXPECT_EQ(journal, (Journal{
                         "poll", "input", "B.OnCreated", "B.FixedUpdate", "fixed", "B.Update",
                         "update", "B.LateUpdate", "late", "pre-render", "begin-frame", "render",
                         "present", "end",
                         // frame 2: B destroys itself in Update, so no LateUpdate for it
                         "poll", "input", "B.FixedUpdate", "fixed", "B.Update", "update",
                         "routine", "late", "pre-render", "begin-frame", "render", "present",
                         "end-of-frame routine", "end", "B.OnDisable", "B.OnDestroyed"}));
}

TEST(AppEngineTest, FixedStepsAccumulateScaledTime) {
  struct Case {
    float timeScale;
    std::vector<double> dts;
    std::vector<int> steps;
  };
  // The remainder carries over: 0.05 holds two steps of 0.02 and leaves 0.01, so the next 0.05
  // makes 0.06 and gives three. At half speed 0.04 counts as 0.02 and gives one step, then each
  // 0.02 adds 0.01, so only the second of them completes a step. A frame of 0.2 runs all ten.
  const Case cases[] = {
      {1.0f, {0.05, 0.05, 0.05, 0.05}, {2, 3, 2, 3}},
      {1.0f, {0.02, 0.02, 0.02}, {1, 1, 1}},
      {1.0f, {0.01, 0.01, 0.015, 0.005}, {0, 1, 0, 1}},
      {0.5f, {0.04, 0.02, 0.02}, {1, 0, 1}},
      {0.0f, {0.5, 0.5}, {0, 0}},
      {1.0f, {0.0, 0.2}, {0, 10}},
  };
  for (const Case& c : cases) {
    Engine e;
    engine::Time::SetTimeScale(c.timeScale);
    int fixedThisFrame = 0;
    e.AddSystem(FramePhase::FixedUpdate, [&] {
      ++fixedThisFrame;
      // Inside the phase the delta is the fixed step, whatever the frame's length or the time
      // scale; a slower scale gives fewer steps, not shorter ones.
      EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.02f);
      EXPECT_TRUE(engine::Time::inFixedTimeStep());
    });
    std::vector<int> steps;
    for (double dt : c.dts) {
      fixedThisFrame = 0;
      e.Step(dt);
      steps.push_back(fixedThisFrame);
    }
    EXPECT_EQ(steps, c.steps) << "time scale " << c.timeScale;
  }
}

TEST(AppEngineTest, ClockFollowsStepsAndTimeScale) {
  Engine e;
  e.Step(0.1);
  engine::Time::SetTimeScale(0.5f);
  e.Step(0.2);
  EXPECT_EQ(engine::Time::frameCount(), 2);
  // 0.1 at full speed and 0.2 at half speed make 0.2 of scaled time, while the unscaled clocks add
  // up to 0.3.
  EXPECT_NEAR(engine::Time::time(), 0.2, 1e-9);
  EXPECT_NEAR(engine::Time::unscaledTime(), 0.3, 1e-9);
  // Moves with the time passed to Step, not with the wall clock, so the value is exact however
  // fast the test runs.
  EXPECT_NEAR(engine::Time::realtimeSinceStartup(), 0.3, 1e-9);
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 0.2f);
  engine::Time::SetTimeScale(-3.0f);
  // A negative scale is held at 0, so time can stand still but not run backwards.
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST(AppEngineTest, SystemsRunByOrderAndChangesMidPhaseApplyNextFrame) {
  Engine e;
  Journal j;
  int late = 0;
  e.AddSystem(FramePhase::Update, [&] { j.push_back("b"); }, 5);
  int removable = 0;
  // Declared ahead of its assignment so that the system below can capture it by reference; by the
  // time a frame runs it holds the real number.
  removable = e.AddSystem(FramePhase::Update, [&] { j.push_back("removed"); }, 9);
  e.AddSystem(FramePhase::Update, [&] {
    j.push_back("a");
    // The check limits the change to the first frame; without it each frame would add one more
    // system.
    if (engine::Time::frameCount() == 1) {
      // Order -100 sorts ahead of the system now running. The insertion must not disturb the
      // running pass: "a" is still called once and "b" is not skipped.
      e.AddSystem(FramePhase::Update, [&] { ++late; }, -100);
      e.RemoveSystem(removable);
    }
  }, -1);
  // Same order number as "b", but registered later, so it runs after it.
  e.AddSystem(FramePhase::Update, [&] { j.push_back("b2"); }, 5);
  e.Step(0.1);
  EXPECT_EQ(j, (Journal{"a", "b", "b2"})) << "removed during the phase: not called again";
  EXPECT_EQ(late, 0) << "added during the phase: starts next frame";
  e.Step(0.1);
  EXPECT_EQ(late, 1);
}

TEST(AppEngineTest, RealtimeLoopRunsUntilQuit) {
  Engine e;
  e.SetTargetFrameRate(0);
  int frames = 0;
  e.AddSystem(FramePhase::Update, [&] {
    // Quitting in the third frame lets no fourth begin, which the count of 3 shows.
    if (++frames == 3) e.Quit();
  });
  e.RunRealtime();
  EXPECT_EQ(frames, 3);
  EXPECT_TRUE(e.IsQuitRequested());

  auto fe = std::make_unique<engine::NullFrontEnd>();
  // The engine takes over the front end, so a plain pointer is kept to reach it; it is good only
  // as long as e2 lives.
  auto* raw = fe.get();
  Engine e2(std::move(fe));
  // The first engine is still alive here, yet the newest one is the current one.
  EXPECT_EQ(Engine::Current(), &e2);
  e2.SetTargetFrameRate(0);
  int frames2 = 0;
  e2.AddSystem(FramePhase::Update, [&] {
    if (++frames2 == 2) raw->RequestQuit();
  });
  e2.RunRealtime();
  EXPECT_EQ(frames2, 2) << "a quit asked for by the front end ends the loop";
}

}  // namespace
