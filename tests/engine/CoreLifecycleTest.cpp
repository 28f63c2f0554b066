// Hook order of behaviours: scene load, creation inside a frame and inside a call,
// activation and deactivation of parents, enabling, and deferred Awake while building.
#include <stdexcept>

#include "engine/core/InstantiationScope.h"
#include "engine/core/Log.h"
#include "tests/engine/CoreTestSupport.h"

namespace {

using coretest::Journal;
using coretest::Probe;
using engine::GameObject;
using engine::SceneManager;

// These tests change when an object becomes active and compare the journal with an exact list, so
// an extra hook fails as surely as a missing one. Awake and OnEnable run inside the call that
// makes a behaviour active, unless a scene load or an instantiation scope holds them back.
// OnCreated waits for the start of the next frame in which the behaviour is active and enabled,
// and both Awake and OnCreated run once in a lifetime.
class CoreLifecycleTest : public coretest::EngineFixture {};

TEST_F(CoreLifecycleTest, LoadedSceneRunsAwakeEnableThenCreatedBeforeFirstUpdate) {
  std::string seenInAwake;
  SceneManager::RegisterScene("Level", [&](engine::Scene& scene) {
    auto* root = GameObject::Create("Root", scene);
    auto* p = root->AddComponent<Probe>(&journal);
    // Configured after AddComponent: Awake must already see it.
    p->onAwake = [&](Probe& self) { seenInAwake = self.tag(); };
    p->recordFixed = true;
    GameObject::Create("Child", root->transform())->AddComponent<Probe>(&journal)->recordFixed = true;
    auto* off = GameObject::Create("Off", scene);
    off->AddComponent<Probe>(&journal);
    // The probe was added while the object was still active, yet no Off entry appears. During a
    // load Awake waits until the builder returns, and by then the object is inactive.
    off->SetActive(false);
  });
  ASSERT_TRUE(SceneManager::LoadSceneImmediate("Level"));
  EXPECT_EQ(seenInAwake, "Root");
  EXPECT_EQ(journal, (Journal{"Root.Awake", "Root.OnEnable", "Child.Awake", "Child.OnEnable"}));

  journal.clear();
  Step(1, 0.02);
  // Each phase covers all behaviours before the next phase begins, so Child.OnCreated comes before
  // Root.FixedUpdate. A dt of 0.02 gives one fixed step in this frame.
  EXPECT_EQ(journal, (Journal{"Root.OnCreated", "Child.OnCreated", "Root.FixedUpdate",
                              "Child.FixedUpdate", "Root.Update", "Child.Update",
                              "Root.LateUpdate", "Child.LateUpdate"}));
  journal.clear();
  Step(1, 0.02);
  EXPECT_EQ(journal, (Journal{"Root.FixedUpdate", "Child.FixedUpdate", "Root.Update",
                              "Child.Update", "Root.LateUpdate", "Child.LateUpdate"}));
}

TEST_F(CoreLifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
  Probe* spawner = MakeProbe("A");
  spawner->onUpdate = [&](Probe& self) {
    // Frames count from 1, so this spawns B once, in the second frame, and not on every update.
    if (engine::Time::frameCount() == 2) MakeProbe("B");
    (void)self;
  };
  Step(1, 0.01);  // frame 1: A created
  journal.clear();
  Step(1, 0.01);  // frame 2: B made inside A.Update
  // B wakes inside A.Update but gets no LateUpdate in this frame, because a behaviour that has not
  // had OnCreated receives no frame calls.
  EXPECT_EQ(journal, (Journal{"A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate"}));
  journal.clear();
  Step(1, 0.01);
  EXPECT_EQ(journal, (Journal{"B.OnCreated", "A.Update", "B.Update", "A.LateUpdate",
                              "B.LateUpdate"}));
}

TEST_F(CoreLifecycleTest, ObjectShownInsideACallGetsCreatedAfterTheCallReturns) {
  Step();
  // A view manager style call: create hidden, activate, then a show method, all in one call.
  auto show = [&] {
    auto* go = GameObject::Create("View");
    // Hiding the object before the probe is added moves Awake from AddComponent to the
    // SetActive(true) call. Whatever the caller does after activation, here BeginShow, is then
    // done before OnCreated runs.
    go->SetActive(false);
    go->AddComponent<Probe>(&journal);
    go->SetActive(true);
    journal.push_back("BeginShow");
  };
  show();
  EXPECT_EQ(journal, (Journal{"View.Awake", "View.OnEnable", "BeginShow"}));
  Step();
  EXPECT_EQ(journal, (Journal{"View.Awake", "View.OnEnable", "BeginShow", "View.OnCreated",
                              "View.Update", "View.LateUpdate"}));
}

TEST_F(CoreLifecycleTest, DeactivatingAParentDisablesEnabledBehavioursBelowIt) {
  Probe* parent = MakeProbe("P");
  Probe* child = MakeProbe("C", parent->transform());
  Probe* off = MakeProbe("D", parent->transform());
  // D gets its OnDisable here, before the journal is cleared. Toggling the parent later must leave
  // it alone, as it is already off by its own flag.
  off->SetEnabled(false);
  Step();
  journal.clear();

  parent->gameObject()->SetActive(false);
  EXPECT_EQ(journal, (Journal{"P.OnDisable", "C.OnDisable"}));
  // A parent's state changes only the combined result. The child's own flag stays set, which is
  // how it knows to come back with the parent.
  EXPECT_FALSE(child->isActiveAndEnabled());
  EXPECT_TRUE(child->enabled());
  journal.clear();
  Step();
  EXPECT_TRUE(journal.empty()) << "inactive objects get no frame calls";

  parent->gameObject()->SetActive(true);
  EXPECT_EQ(journal, (Journal{"P.OnEnable", "C.OnEnable"}));
  journal.clear();
  Step();
  EXPECT_EQ(Lifecycle(), Journal{}) << "no second Awake or OnCreated";
  // Update and LateUpdate for P and for C. D is still disabled and adds nothing.
  EXPECT_EQ(journal.size(), 4u);
}

TEST_F(CoreLifecycleTest, NeverActiveObjectIsAwakenedOnFirstActivation) {
  auto* parent = GameObject::Create("P");
  parent->SetActive(false);
  Probe* late = MakeProbe("L", parent->transform());
  Step(2);
  EXPECT_TRUE(journal.empty());

  parent->SetActive(true);
  EXPECT_EQ(journal, (Journal{"L.Awake", "L.OnEnable"}));
  Step();
  EXPECT_EQ(Lifecycle(), (Journal{"L.Awake", "L.OnEnable", "L.OnCreated"}));
  // The frame that delivers OnCreated also delivers the first Update, so no frame is lost after
  // activation.
  EXPECT_EQ(late->updates, 1);
}

TEST_F(CoreLifecycleTest, DisabledBehaviourIsAwakeButNotCreatedUntilEnabled) {
  auto* go = GameObject::Create("G");
  go->SetActive(false);
  auto* p = go->AddComponent<Probe>(&journal);
  // Awake depends only on the object being active, while OnEnable and OnCreated also need the
  // behaviour's own flag. With the flag off, activation gives Awake alone.
  p->SetEnabled(false);
  go->SetActive(true);
  Step();
  EXPECT_EQ(journal, (Journal{"G.Awake"}));

  p->SetEnabled(true);
  EXPECT_EQ(journal, (Journal{"G.Awake", "G.OnEnable"}));
  Step();
  EXPECT_EQ(Lifecycle(), (Journal{"G.Awake", "G.OnEnable", "G.OnCreated"}));
  p->SetEnabled(false);
  EXPECT_EQ(journal.back(), "G.OnDisable");
}

TEST_F(CoreLifecycleTest, DeactivatedBeforeItsFirstFrameWaitsForReactivation) {
  Probe* p = MakeProbe("X");
  p->gameObject()->SetActive(false);
  Step(2);
  // Deactivation holds back the OnCreated that was due. It is not lost: it runs in the first frame
  // after reactivation, and Awake is not repeated.
  EXPECT_EQ(journal, (Journal{"X.Awake", "X.OnEnable", "X.OnDisable"}));
  p->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(Lifecycle(), (Journal{"X.Awake", "X.OnEnable", "X.OnDisable", "X.OnEnable",
                                  "X.OnCreated"}));
}

TEST_F(CoreLifecycleTest, InstantiationScopeDefersAwakeUntilTheTreeIsBuilt) {
  Step();
  std::vector<int> childCountsSeen;
  {
    engine::InstantiationScope outer;
    auto* root = GameObject::Create("T");
    auto* p = root->AddComponent<Probe>(&journal);
    // Records how many children exist when Awake runs. The 2 expected below proves that it waited
    // for T2, which is added after the inner scope has closed.
    p->onAwake = [&](Probe& self) { childCountsSeen.push_back(self.transform()->childCount()); };
    {
      engine::InstantiationScope inner;
      MakeProbe("T1", root->transform());
    }
    EXPECT_TRUE(journal.empty()) << "an inner scope does not release the outer one";
    MakeProbe("T2", root->transform());
  }
  // Closing the outer scope wakes the objects parent first, each with its Awake and OnEnable
  // together.
  EXPECT_EQ(journal, (Journal{"T.Awake", "T.OnEnable", "T1.Awake", "T1.OnEnable", "T2.Awake",
                              "T2.OnEnable"}));
  EXPECT_EQ(childCountsSeen, (std::vector<int>{2}));
}

TEST_F(CoreLifecycleTest, HookThatThrowsIsLoggedAndTheFrameGoesOn) {
  engine::LogCapture log;
  Probe* bad = MakeProbe("Bad");
  // Bad is created before Good, so in both frames the exception is thrown before Good's turn
  // comes.
  bad->onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
  Probe* good = MakeProbe("Good");
  Step(2);
  EXPECT_EQ(good->updates, 2);
  EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(CoreLifecycleTest, ApplicationPauseReachesActiveBehavioursOnly) {
  MakeProbe("On");
  Probe* off = MakeProbe("Off");
  off->gameObject()->SetActive(false);
  Step();
  journal.clear();
  engine.SetApplicationPaused(true);
  // Repeating the current state is ignored, so only one Pause is recorded.
  engine.SetApplicationPaused(true);
  engine.SetApplicationPaused(false);
  EXPECT_EQ(journal, (Journal{"On.Pause", "On.Resume"}));
}

}  // namespace
