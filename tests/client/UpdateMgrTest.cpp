/*
 * These tests drive an update dispatcher through its public calls and check which callbacks ran,
 * in what order, and what was logged. A recorder notes each call by name, and its methods are
 * bound into actions that go on the plain, time-scaled, fixed or late list. A test then calls the
 * pumps by hand, one call standing for one frame. Much of the checking is about timing: a removal
 * is only queued and takes effect at the end of a later run, while a registration reaches the list
 * at once.
 */
#include "client/core/UpdateMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

using tesmaru::UpdateMgr;

namespace {

// A fresh dispatcher per test (the singleton lives for the process).
struct FreshUpdateMgr : UpdateMgr {};

// Records which of its methods ran; some of them act on the dispatcher while running.
struct Recorder {
  // Must point at the dispatcher before RemoveSelf, AddB or ClearAll runs, since they call through
  // it without a check; A, B and C never touch it.
  UpdateMgr* mgr = nullptr;
  std::vector<std::string> calls;

  void A() { calls.push_back("A"); }
  void B() { calls.push_back("B"); }
  void C() { calls.push_back("C"); }
  // Builds its action afresh instead of keeping the registered one. That works because actions
  // match by receiver and method, so the new one equals the entry in the list.
  void RemoveSelf() {
    calls.push_back("RemoveSelf");
    mgr->RemoveUpdateAction(Act<&Recorder::RemoveSelf>("Recorder.RemoveSelf"));
  }
  // Registers B on every run, so from the second run on B is already listed and the call ends in a
  // duplicate warning.
  void AddB() {
    calls.push_back("AddB");
    mgr->RegisterUpdateAction(Act<&Recorder::B>("Recorder.B"));
  }
  void ClearAll() {
    calls.push_back("ClearAll");
    mgr->ClearUpdateAction();
  }

  // Binds method M to this recorder. The name is the text that appears in the dispatcher's log
  // lines, which the tests search for.
  template <auto M>
  engine::Action Act(const char* name) {
    return engine::Action::Bind<M>(this, name);
  }
};

// GoogleTest builds a new fixture for each test, so lists, recorded calls and captured log lines
// start empty. The dispatcher is declared before the recorder, which takes its address.
class UpdateMgrTest : public ::testing::Test {
 protected:
  FreshUpdateMgr mgr;
  Recorder rec{&mgr, {}};
  engine::LogCapture log;
};

TEST_F(UpdateMgrTest, PumpsRunTheirListsInRegistrationOrderAndRefuseDuplicates) {
  // Registered first yet expected last: the time-scaled list runs after the plain one whatever the
  // order of registration.
  mgr.RegisterUpdateAction(rec.Act<&Recorder::B>("Recorder.B"), true);  // time-scaled, runs after the plain list
  mgr.RegisterUpdateAction(rec.Act<&Recorder::A>("Recorder.A"));
  mgr.RegisterUpdateAction(rec.Act<&Recorder::C>("Recorder.C"));
  mgr.RegisterUpdateAction(rec.Act<&Recorder::A>("Recorder.A"));  // same receiver and method: refused
  mgr.RegisterFixedUpdateAction(rec.Act<&Recorder::A>("Recorder.A"));
  mgr.RegisterFixedUpdateAction(rec.Act<&Recorder::A>("Recorder.A"));
  mgr.RegisterLateUpdateAction(rec.Act<&Recorder::C>("Recorder.C"));
  mgr.RegisterLateUpdateAction(rec.Act<&Recorder::C>("Recorder.C"));

  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "UpdateAction:Recorder.A is pushed in list"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "FixedUpdateAction:Recorder.A is pushed in list"), 1);
  // C went on the plain list once and on the late list twice, so this warning comes from the late
  // list.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "UpdateAction:Recorder.C is pushed in list"), 1);

  mgr.Update();
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"A", "C", "B"}));
  rec.calls.clear();
  mgr.FixedUpdate();
  mgr.LateUpdate();
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"A", "C"}));
}

// Follows one list over three runs: an entry removing itself, one adding another, and a removal
// made between runs.
TEST_F(UpdateMgrTest, RemovalIsAppliedAtTheEndOfTheNextRun) {
  mgr.RegisterUpdateAction(rec.Act<&Recorder::RemoveSelf>("Recorder.RemoveSelf"));
  mgr.RegisterUpdateAction(rec.Act<&Recorder::A>("Recorder.A"));
  mgr.RegisterUpdateAction(rec.Act<&Recorder::AddB>("Recorder.AddB"));

  // RemoveSelf still runs now; B, added during the run, waits for the next run.
  mgr.Update();
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"RemoveSelf", "A", "AddB"}));

  // Removed between frames: called once more, then gone.
  mgr.RemoveUpdateAction(rec.Act<&Recorder::A>("Recorder.A"));
  rec.calls.clear();
  mgr.Update();
  // RemoveSelf left at the end of the first run. A is still called because its removal is applied
  // only after this run, and B, added during the first run, now has its turn.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"A", "AddB", "B"}));
  EXPECT_EQ(log.Count("UpdateAction:Recorder.B is pushed in list"), 1);  // AddB registering B again
  rec.calls.clear();
  mgr.Update();
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"AddB", "B"}));
}

// A queued removal leaves the action in the list, so registering it again is refused as a
// duplicate. The removal then still applies after the next run, and the action ends up gone.
TEST_F(UpdateMgrTest, RemoveThenRegisterInOneFrameLeavesTheActionAbsent) {
  auto a = rec.Act<&Recorder::A>("Recorder.A");
  mgr.RegisterUpdateAction(a);
  mgr.RemoveUpdateAction(a);
  mgr.RegisterUpdateAction(a);
  EXPECT_EQ(log.Count("UpdateAction:Recorder.A is pushed in list"), 1);
  mgr.Update();
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"A"}));
  EXPECT_FALSE(mgr.HasUpdateAction(a));
}

// The second removal finds nothing left to take out and must not drop a neighbour instead. The
// first Update applies both removals; the second shows that B survived.
TEST_F(UpdateMgrTest, ATwiceQueuedRemovalTakesOutOnlyThatAction) {
  auto a = rec.Act<&Recorder::A>("Recorder.A");
  auto b = rec.Act<&Recorder::B>("Recorder.B");
  mgr.RegisterUpdateAction(a);
  mgr.RegisterUpdateAction(b);
  mgr.RemoveUpdateAction(a);
  mgr.RemoveUpdateAction(a);
  mgr.Update();
  rec.calls.clear();
  mgr.Update();
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"B"}));
}

TEST_F(UpdateMgrTest, OneRemoveTakesAnActionOffBothUpdateLists) {
  auto a = rec.Act<&Recorder::A>("Recorder.A");
  mgr.RegisterUpdateAction(a);
  mgr.RegisterUpdateAction(a, true);
  mgr.RegisterFixedUpdateAction(a);
  mgr.RemoveUpdateAction(a);
  mgr.Update();
  // One call from the plain list and one from the time-scaled list, both made before the single
  // removal is applied.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"A", "A"}));
  EXPECT_FALSE(mgr.HasUpdateAction(a));
  EXPECT_FALSE(mgr.HasUpdateAction(a, true));
  EXPECT_TRUE(mgr.HasFixedUpdateAction(a));  // the fixed list has its own removal call
}

TEST_F(UpdateMgrTest, PauseStopsEveryPumpAndKeepsRemovalsPending) {
  auto a = rec.Act<&Recorder::A>("Recorder.A");
  auto b = rec.Act<&Recorder::B>("Recorder.B");
  mgr.RegisterUpdateAction(a);
  mgr.RegisterFixedUpdateAction(b);
  mgr.RegisterLateUpdateAction(b);
  mgr.RemoveUpdateAction(a);
  mgr.setPauseState(true);
  mgr.Update();
  mgr.FixedUpdate();
  mgr.LateUpdate();
  EXPECT_TRUE(rec.calls.empty());
  // The paused Update returned without applying its queue, so the action is still listed; the
  // first run after the pause calls it once and then removes it.
  EXPECT_TRUE(mgr.HasUpdateAction(a));

  mgr.setPauseState(false);
  mgr.Update();
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"A"}));
  EXPECT_FALSE(mgr.HasUpdateAction(a));
}

TEST_F(UpdateMgrTest, ClearEmptiesThePlainFixedAndLateListsButNotTheTimeScaledOne) {
  auto a = rec.Act<&Recorder::A>("Recorder.A");
  mgr.RegisterUpdateAction(a);
  mgr.RegisterUpdateAction(a, true);
  mgr.RegisterFixedUpdateAction(a);
  mgr.RegisterLateUpdateAction(a);
  mgr.ClearUpdateAction();
  mgr.ClearFixedUpdateAction();
  mgr.ClearLateUpdateAction();
  mgr.Update();
  mgr.FixedUpdate();
  mgr.LateUpdate();
  // The single A comes from the time-scaled list, the only one of the four that still holds the
  // action.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"A"}));
  EXPECT_TRUE(mgr.HasUpdateAction(a, true));
}

// ClearAll empties the list while it is being run, so the loop must not go on to A behind it. The
// second Update finds an empty list, which is why two runs leave just one recorded call.
TEST_F(UpdateMgrTest, ClearingTheListFromInsideItsRunEndsTheRunSafely) {
  mgr.RegisterUpdateAction(rec.Act<&Recorder::ClearAll>("Recorder.ClearAll"));
  mgr.RegisterUpdateAction(rec.Act<&Recorder::A>("Recorder.A"));
  mgr.Update();
  mgr.Update();
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"ClearAll"}));
}

}  // namespace
