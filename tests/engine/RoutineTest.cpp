// Routines: each kind of wait, where in the frame they resume, nesting, stopping (by handle,
// all, host destroyed or deactivated) with their frames freed, and scheduled calls.
#include <memory>
#include <stdexcept>

#include "engine/core/Log.h"
#include "tests/engine/CoreTestSupport.h"

namespace {

using coretest::Journal;
using coretest::Probe;
using engine::FramePhase;
using engine::GameObject;
using engine::Routine;
using engine::RoutineHandle;

// Records its own destruction, to show that a stopped routine's frame is freed.
struct FrameGuard {
  // The guard is a local of the routine, so its destructor runs either when the body ends or when
  // a frame suspended at a wait is destroyed. Both leave the same "<name> freed" entry, and its
  // place in the journal tells which happened.
  Journal* journal;
  std::string name;
  ~FrameGuard() { journal->push_back(name + " freed"); }
};

std::string Frame() { return std::to_string(engine::Time::frameCount()); }

Routine WaitSeconds(Journal* j, float s) {
  co_await engine::WaitForSeconds(s);
  j->push_back("seconds@" + Frame());
}

Routine WaitRealtime(Journal* j, float s) {
  co_await engine::WaitForSecondsRealtime(s);
  j->push_back("realtime@" + Frame());
}

// Waits before each tick, so a routine started in frame 1 with n = 2 logs tick@2 and tick@3. The
// guard goes right after the last tick, in the same frame. With n of 0 it ends without waiting.
Routine Frames(Journal* j, int n) {
  FrameGuard guard{j, "frames"};
  for (int i = 0; i < n; ++i) {
    co_await nullptr;
    j->push_back("tick@" + Frame());
  }
}

Routine EndOfFrame(Journal* j) {
  co_await engine::WaitForEndOfFrame();
  j->push_back("eof@" + Frame());
  co_await engine::NextFrame();
  j->push_back("next@" + Frame());
}

// Both predicates read the flag through the caller's pointer, so the bool must outlive the
// routine. The first wait ends once the flag is true, the second once it is false again.
Routine Until(Journal* j, const bool* flag) {
  co_await engine::WaitUntil([flag] { return *flag; });
  j->push_back("until@" + Frame());
  co_await engine::WaitWhile([flag] { return *flag; });
  j->push_back("while@" + Frame());
}

// Two waits, so a start in frame 1 reaches the end in frame 3. The guard is destroyed as the body
// ends, which puts "inner freed" ahead of whatever the awaiting routine logs next.
Routine Inner(Journal* j) {
  FrameGuard guard{j, "inner"};
  j->push_back("inner start@" + Frame());
  co_await nullptr;
  co_await nullptr;
  j->push_back("inner end@" + Frame());
}

Routine Outer(Journal* j) {
  FrameGuard guard{j, "outer"};
  j->push_back("outer start@" + Frame());
  co_await Inner(j);
  j->push_back("outer after@" + Frame());
}

// The co_return makes this a coroutine although it has no wait; it finishes within its first run.
Routine Immediate(Journal* j) {
  j->push_back("immediate");
  co_return;
}

Routine OuterOfImmediate(Journal* j) {
  co_await Immediate(j);
  j->push_back("continued@" + Frame());
}

// The wait comes first so that the exception is raised while the engine resumes the routine in a
// later frame, not inside the StartRoutine call.
Routine Throws(Journal* j) {
  co_await nullptr;
  j->push_back("about to throw");
  throw std::runtime_error("routine went wrong");
}

// The stop request arrives while this body is executing, so its frame can't be destroyed on the
// spot. The body goes on to its next co_await, where it is freed, and the last line is not
// reached.
Routine StopsItself(Journal* j, engine::Behaviour* host) {
  FrameGuard guard{j, "self"};
  co_await nullptr;
  host->StopAllRoutines();
  j->push_back("still runs to its next wait");
  co_await nullptr;
  j->push_back("never");
}

// A predicate holding a shared_ptr: named first, as the compiler needs (see Awaitables.h).
Routine HoldsShared(Journal* j, std::shared_ptr<int> countdown) {
  // The count is shared with the test and drops on every poll: starting at 2, the first poll
  // leaves 1 and fails, the second leaves 0 and ends the wait.
  auto ready = [countdown] { return --*countdown <= 0; };
  co_await engine::WaitUntil(ready);
  // The awaitable was a temporary of the co_await statement and is gone by now, so its copy of the
  // predicate no longer counts. The parameter, the named lambda and the test's own pointer remain.
  j->push_back("shared owners " + std::to_string(countdown.use_count()));
}

// An awaited shared_ptr needs no engine type behind it: the wait in Polls ends once isDone()
// returns true.
struct Pollable {
  bool done = false;
  bool isDone() const { return done; }
};

Routine Polls(Journal* j, std::shared_ptr<Pollable> p) {
  co_await p;
  j->push_back("polled@" + Frame());
}

Routine AwaitsHandle(Journal* j, RoutineHandle h) {
  co_await h;
  j->push_back("other ended@" + Frame());
}

class RoutineTest : public coretest::EngineFixture {
 protected:
  // Each test begins in frame 1 at game time 0.1, since a step lasts 0.1 s; the frame numbers
  // expected below count from there. Clearing the journal drops what the host logged while
  // starting up.
  void SetUp() override {
    host = MakeProbe("Host");
    host->recordFrames = false;
    Step();  // frame 1
    journal.clear();
  }
  Probe* host = nullptr;
};

TEST_F(RoutineTest, SecondsFollowScaledTimeAndRealtimeDoesNot) {
  host->StartRoutine(WaitSeconds(&journal, 0.3f));   // time 0.1 -> due at 0.4 (frame 4)
  host->StartRoutine(WaitRealtime(&journal, 0.3f));
  Step(2);
  EXPECT_TRUE(journal.empty());
  // Frames 2 and 3 brought game time to 0.3. It stands still through frames 4 to 8, so the scaled
  // wait, due at 0.4, can end only in frame 9, while the realtime wait ends in frame 4.
  engine::Time::SetTimeScale(0.0f);
  Step(5);
  EXPECT_EQ(journal, (Journal{"realtime@4"})) << "frozen game time, real time goes on";
  engine::Time::SetTimeScale(1.0f);
  Step(1);
  EXPECT_EQ(journal, (Journal{"realtime@4", "seconds@9"}));
}

// The end-of-frame routine is started first yet logs after "render@2", so the kind of wait decides
// the place in the frame, not the start order. Its following NextFrame wait resumes in frame 3
// between Update and LateUpdate, like a plain wait.
TEST_F(RoutineTest, ResumesAfterUpdateAndEndOfFrameAfterRender) {
  host->onUpdate = [&](Probe&) { journal.push_back("update@" + Frame()); };
  host->onLateUpdate = [&](Probe&) { journal.push_back("late@" + Frame()); };
  engine.AddSystem(FramePhase::Render, [&] { journal.push_back("render@" + Frame()); });
  host->StartRoutine(EndOfFrame(&journal));
  host->StartRoutine(Frames(&journal, 1));
  Step(2);
  EXPECT_EQ(journal, (Journal{"update@2", "tick@2", "frames freed", "late@2", "render@2",
                              "eof@2", "update@3", "next@3", "late@3", "render@3"}));
}

// Update runs before routines resume, so a routine started there could tick in the same frame. The
// expected first tick is in frame 3, showing that a wait begun in frame 2 does not end in frame 2.
TEST_F(RoutineTest, NextFrameStartedDuringUpdateWaitsAFullFrame) {
  host->onUpdate = [&](Probe& self) {
    if (engine::Time::frameCount() == 2) self.StartRoutine(Frames(&journal, 2));
  };
  Step(3);
  EXPECT_EQ(journal, (Journal{"tick@3", "tick@4", "frames freed"}));
}

TEST_F(RoutineTest, PredicatesArePolledEachFrame) {
  bool flag = false;
  host->StartRoutine(Until(&journal, &flag));
  Step(2);
  EXPECT_TRUE(journal.empty());
  flag = true;
  Step(2);
  EXPECT_EQ(journal, (Journal{"until@4"}));
  // The routine passed its first wait in frame 4 and has been held by WaitWhile since; clearing
  // the flag lets it finish in frame 6.
  flag = false;
  Step();
  EXPECT_EQ(journal, (Journal{"until@4", "while@6"}));

  auto p = std::make_shared<Pollable>();
  host->StartRoutine(Polls(&journal, p));
  Step();
  p->done = true;
  Step();
  EXPECT_EQ(journal.back(), "polled@8");

  auto countdown = std::make_shared<int>(2);
  host->StartRoutine(HoldsShared(&journal, countdown));
  Step(2);
  EXPECT_EQ(journal.back(), "shared owners 3") << "this test, the routine, the predicate";
  EXPECT_EQ(countdown.use_count(), 1) << "the routine's frame has been freed";
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
  host->StartRoutine(Outer(&journal));
  EXPECT_EQ(journal, (Journal{"outer start@1", "inner start@1"})) << "runs at once to its first wait";
  Step(3);
  EXPECT_EQ(journal, (Journal{"outer start@1", "inner start@1", "inner end@3", "inner freed",
                              "outer after@3", "outer freed"}));
  journal.clear();
  // No step follows this start: awaiting a routine that finishes without waiting costs no frame,
  // so both entries are written in frame 4 before StartRoutine returns.
  host->StartRoutine(OuterOfImmediate(&journal));
  EXPECT_EQ(journal, (Journal{"immediate", "continued@4"}));
}

TEST_F(RoutineTest, StoppingFreesTheFramesOfNestedRoutines) {
  RoutineHandle h = host->StartRoutine(Outer(&journal));
  RoutineHandle other = host->StartRoutine(Frames(&journal, 100));
  host->StartRoutine(AwaitsHandle(&journal, h));
  EXPECT_TRUE(host->IsRoutineRunning(h));
  Step();
  // Stopping frees the nested frame first and then the one awaiting it, before the call returns.
  // The routine awaiting this handle is not resumed inside the call; it goes on in the next frame.
  host->StopRoutine(h);
  EXPECT_FALSE(host->IsRoutineRunning(h));
  EXPECT_EQ(journal, (Journal{"outer start@1", "inner start@1", "tick@2", "inner freed",
                              "outer freed"}));
  Step();
  // The awaiting routine was started after the ticking one, so in frame 3 its entry follows
  // "tick@3" and is the last.
  EXPECT_EQ(journal.back(), "other ended@3");
  EXPECT_TRUE(host->IsRoutineRunning(other));
  host->StopAllRoutines();
  EXPECT_EQ(journal.back(), "frames freed");
  EXPECT_EQ(engine.world().routineCount(), 0u);
  host->StopRoutine(h);  // stopping twice is harmless
}

TEST_F(RoutineTest, RoutineStoppedFromInsideEndsAtItsNextWait) {
  host->StartRoutine(StopsItself(&journal, host));
  Step(3);
  EXPECT_EQ(journal, (Journal{"still runs to its next wait", "self freed"}));
  EXPECT_EQ(engine.world().routineCount(), 0u);
}

TEST_F(RoutineTest, RoutinesStopWithTheirHost) {
  Probe* a = MakeProbe("A");
  Probe* b = MakeProbe("B");
  Probe* c = MakeProbe("C");
  a->StartRoutine(Frames(&journal, 100));
  b->StartRoutine(Frames(&journal, 100));
  // Due at 0.1 + 0.15 = 0.25, which frame 2 (time 0.2) does not reach and frame 3 (time 0.3) does.
  c->StartRoutine(WaitSeconds(&journal, 0.15f));
  Step();
  journal.clear();

  // Destroy only marks the object: its OnDisable, the freeing of its routine and OnDestroyed come
  // at the end of the next step. Deactivating B, in contrast, takes effect within the call.
  engine::Object::Destroy(a->gameObject());
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Lifecycle(), (Journal{"B.OnDisable", "frames freed"})) << "deactivation stops at once";
  c->SetEnabled(false);  // a disabled behaviour keeps its routines
  Step();
  EXPECT_EQ(Lifecycle(), (Journal{"B.OnDisable", "frames freed", "C.OnDisable", "seconds@3",
                                  "A.OnDisable",
                                  "frames freed", "A.OnDestroyed"}))
      << "a marked host's routine does not resume and is freed with it";
  EXPECT_EQ(engine.world().routineCount(), 0u);
}

TEST_F(RoutineTest, RefusedOnAnInactiveObjectAndExceptionsEndTheRoutine) {
  engine::LogCapture log;
  host->gameObject()->SetActive(false);
  // No "frames freed" entry follows the refusal, because the body never began and so never
  // constructed its guard.
  RoutineHandle refused = host->StartRoutine(Frames(&journal, 1));
  EXPECT_FALSE(refused.valid());
  EXPECT_TRUE(log.Contains("inactive"));
  EXPECT_EQ(journal, (Journal{"Host.OnDisable"})) << "the refused routine never ran";
  host->gameObject()->SetActive(true);

  journal.clear();
  host->StartRoutine(Throws(&journal));
  // A second routine on the same host shows that an exception ends only the routine that threw it:
  // this one still ticks in frames 2 and 3.
  host->StartRoutine(Frames(&journal, 2));
  Step(2);
  EXPECT_TRUE(log.Contains("routine went wrong"));
  EXPECT_EQ(journal, (Journal{"about to throw", "tick@2", "tick@3", "frames freed"}));
  EXPECT_EQ(engine.world().routineCount(), 0u);
}

TEST_F(RoutineTest, ScheduledCallsRunWhenDueRepeatAndCancel) {
  int once = 0, repeat = 0, other = 0;
  auto onceAction = engine::Action::FromCallable([&] { ++once; });
  auto repeatAction = engine::Action::FromCallable([&] {
    ++repeat;
    journal.push_back("repeat@" + Frame());
  });
  host->Invoke(onceAction, 0.25f);                  // time 0.1 -> due 0.35: frame 4
  // Repeats keep to the schedule 0.2, 0.4, 0.6, one call every second frame. The two inactive
  // steps further down are frames 7 and 8, and the call due at 0.8 makes the fourth.
  host->InvokeRepeating(repeatAction, 0.1f, 0.2f);  // due 0.2, 0.4, 0.6 ...: frames 2, 4, 6
  host->Invoke(engine::Action::FromCallable([&] { ++other; }), 10.0f);
  EXPECT_TRUE(host->IsInvoking(onceAction));
  Step(2);
  EXPECT_EQ(once, 0);
  Step();
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(host->IsInvoking(onceAction));
  Step(2);
  EXPECT_EQ(journal, (Journal{"repeat@2", "repeat@4", "repeat@6"}));

  host->gameObject()->SetActive(false);
  Step(2);
  EXPECT_EQ(repeat, 4) << "scheduled calls go on while the object is inactive";
  host->gameObject()->SetActive(true);
  host->CancelInvoke(repeatAction);
  Step(4);
  EXPECT_EQ(repeat, 4);
  // Cancelling one action leaves the others scheduled: the 10 s call is still pending, so the
  // query without an argument stays true.
  EXPECT_TRUE(host->IsInvoking());
  engine::Object::Destroy(host->gameObject());
  Step(120);  // well past the 10 s call
  EXPECT_EQ(other, 0) << "cancelled with its host";
}

// Each Bind call makes a new Action, so cancelling has to match by target and method rather than
// by object. Tick and Tock share a target, which shows that the method counts too: after four
// frames Tock has run four times, Tick only twice.
TEST_F(RoutineTest, AFreshlyBoundActionCancelsTheOneScheduledEarlier) {
  struct Ticker : engine::Behaviour {
    int ticks = 0, tocks = 0;
    void Tick() { ++ticks; }
    void Tock() { ++tocks; }
  };
  auto* t = GameObject::Create("Ticker")->AddComponent<Ticker>();
  t->InvokeRepeating(engine::Action::Bind<&Ticker::Tick>(t), 0.0f, 0.1f);
  t->InvokeRepeating(engine::Action::Bind<&Ticker::Tock>(t), 0.0f, 0.1f);
  Step(2);
  EXPECT_EQ(t->ticks, 2);
  t->CancelInvoke(engine::Action::Bind<&Ticker::Tick>(t));
  EXPECT_FALSE(t->IsInvoking(engine::Action::Bind<&Ticker::Tick>(t)));
  EXPECT_TRUE(t->IsInvoking(engine::Action::Bind<&Ticker::Tock>(t)));
  Step(2);
  EXPECT_EQ(t->ticks, 2);
  EXPECT_EQ(t->tocks, 4);
}

}  // namespace
