// Deferred destruction: when it happens in the frame, hook order (children first), what
// a marked object still receives, and references that read as none afterwards.
#include "engine/core/Log.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/Ref.h"
#include "tests/engine/CoreTestSupport.h"

namespace {

using coretest::Journal;
using coretest::Probe;
using engine::FramePhase;
using engine::GameObject;
using engine::Object;
using engine::Ref;

// The usual pattern here is to build a small tree of probes, step once so that the first-frame
// hooks are out of the way, clear the journal, destroy something and compare the journal with an
// exact list. A destroy call only marks its target, and the next step runs the hooks and frees it,
// so checks before that step see a marked but living object and checks after it see none. The
// immediate variant and engine shutdown do the same work without waiting for a step.
class CoreDestroyTest : public coretest::EngineFixture {};

TEST_F(CoreDestroyTest, DestroyTakesEffectAtTheEndOfTheFrameChildrenFirst) {
  Probe* parent = MakeProbe("P");
  MakeProbe("C1", parent->transform());
  Probe* c2 = MakeProbe("C2", parent->transform());
  MakeProbe("G", c2->transform());
  Step();
  // Drops Update and LateUpdate from the journal for the whole tree, P included. The onUpdate
  // callback set below still runs, because Probe::Update calls it even when it records nothing.
  for (auto* p : parent->GetComponentsInChildren<Probe>()) p->recordFrames = false;
  engine.AddSystem(FramePhase::EndOfFrame, [&] { journal.push_back("end-of-frame"); });
  journal.clear();

  parent->onUpdate = [](Probe& self) { Object::Destroy(self.gameObject()); };
  Step();
  // The two hooks walk the tree in opposite directions. OnDisable goes from the top down, while
  // OnDestroyed finishes a subtree before its owner, so G comes before C2 and P is last. The
  // marker in front shows that systems of the EndOfFrame phase run before the teardown.
  EXPECT_EQ(journal, (Journal{"end-of-frame", "P.OnDisable", "C1.OnDisable", "C2.OnDisable",
                              "G.OnDisable", "C1.OnDestroyed", "G.OnDestroyed",
                              "C2.OnDestroyed", "P.OnDestroyed"}));
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->rootCount(), 0);
}

TEST_F(CoreDestroyTest, MarkedObjectGetsNoFurtherFrameCalls) {
  Probe* a = MakeProbe("A");
  Probe* b = MakeProbe("B");
  Step();
  journal.clear();
  // A was created first, so this runs before B's turn in the same frame. The mark alone is enough
  // to cancel B's Update and LateUpdate.
  a->onUpdate = [&](Probe&) { Object::Destroy(b->gameObject()); };
  Step();
  EXPECT_EQ(journal, (Journal{"A.Update", "A.LateUpdate", "B.OnDisable", "B.OnDestroyed"}));
}

TEST_F(CoreDestroyTest, ReferencesReadAsNoneOnceTheTargetIsGone) {
  Probe* p = MakeProbe("R");
  MakeProbe("Child", p->transform());
  Ref<GameObject> go = p->gameObject();
  Ref<Probe> probe = p;
  Ref<engine::Behaviour> asBase = probe;
  Ref<engine::Transform> child = p->transform()->GetChild(0);
  Step();

  Object::Destroy(p->gameObject());
  // A marked target still counts as present, so code that must not use a dying object has to ask
  // IsPendingDestroy as well.
  EXPECT_TRUE(go) << "still there until the end of the frame";
  EXPECT_TRUE(go->IsPendingDestroy());
  EXPECT_TRUE(child->IsPendingDestroy()) << "a child is pending with its parent";
  Step();
  // Reading these after the objects were freed must be safe (checked under ASan).
  EXPECT_FALSE(go);
  EXPECT_EQ(probe.get(), nullptr);
  EXPECT_TRUE(asBase == nullptr);
  EXPECT_FALSE(child);
  // Unlike asBase, which was converted while the probe lived, this conversion starts from a
  // reference whose target is already gone.
  Ref<engine::Behaviour> fromDead = probe;
  EXPECT_FALSE(fromDead);

  // A new object may reuse the freed slot; old references still read as none.
  for (int i = 0; i < 8; ++i) GameObject::Create("reuse");
  EXPECT_FALSE(go);
  EXPECT_FALSE(probe);
}

TEST_F(CoreDestroyTest, DestroyingAComponentLeavesTheObject) {
  Probe* keep = MakeProbe("K");
  auto* other = keep->gameObject()->AddComponent<Probe>(&journal, "K2");
  Step();
  journal.clear();
  Object::Destroy(other);
  EXPECT_EQ(keep->GetComponents<Probe>().size(), 1u) << "a marked component is not found";
  Step();
  EXPECT_EQ(Lifecycle(), (Journal{"K2.OnDisable", "K2.OnDestroyed"}));
  // The two left are the Transform and K.
  EXPECT_EQ(keep->gameObject()->componentCount(), 2u);
  EXPECT_EQ(keep->updates, 2);
}

TEST_F(CoreDestroyTest, DestroyEdgeCases) {
  engine::LogCapture log;
  auto* never = GameObject::Create("Never");
  // Switched off before the probe is added, so Awake never runs, and an object that was never
  // awakened is owed no OnDisable or OnDestroyed.
  never->SetActive(false);
  never->AddComponent<Probe>(&journal);
  Probe* twice = MakeProbe("Twice");
  Probe* chained = MakeProbe("Chained");
  twice->onDestroyed = [&](Probe&) { Object::Destroy(chained->gameObject()); };
  Step();
  journal.clear();

  Object::Destroy(never);
  Object::Destroy(twice->gameObject());
  // Marking twice must not run the hooks twice, and null is accepted. The Transform cannot be
  // destroyed by itself, which is logged.
  Object::Destroy(twice->gameObject());
  Object::Destroy(nullptr);
  Object::Destroy(twice->transform());
  EXPECT_TRUE(log.Contains("Transform"));
  Step();
  // The never-awoken object gets no hooks; one destroyed from OnDestroyed goes this frame.
  EXPECT_EQ(Lifecycle(), (Journal{"Twice.OnDisable", "Twice.OnDestroyed", "Chained.OnDisable",
                                  "Chained.OnDestroyed"}));
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->rootCount(), 0);
}

TEST_F(CoreDestroyTest, ChildMovedOutDuringTeardownLivesOn) {
  auto* pool = GameObject::Create("Pool");
  Probe* view = MakeProbe("View");
  Probe* tile = MakeProbe("Tile", view->transform());
  // The check limits the move to a real teardown, since OnDisable also runs on plain deactivation.
  // Tile is pending only through its parent, so moving it under the living pool before the
  // OnDestroyed pass takes it out of the teardown, and it is enabled again afterwards.
  tile->onDisable = [pool](Probe& self) {
    if (self.gameObject()->IsPendingDestroy()) self.transform()->SetParent(pool->transform());
  };
  Step();
  journal.clear();
  Object::Destroy(view->gameObject());
  Step();
  EXPECT_EQ(Lifecycle(), (Journal{"View.OnDisable", "Tile.OnDisable", "View.OnDestroyed",
                                  "Tile.OnEnable"}));
  ASSERT_EQ(pool->transform()->childCount(), 1);
  int before = tile->updates;
  Step();
  EXPECT_EQ(tile->updates, before + 1);
}

TEST_F(CoreDestroyTest, DestroyImmediateRunsHooksAtOnce) {
  Probe* p = MakeProbe("Now");
  MakeProbe("Below", p->transform());
  Ref<Probe> ref = p;
  Object::DestroyImmediate(p->gameObject());
  // No step has run, so there is no OnCreated, and the teardown hooks are already recorded when
  // the call returns.
  EXPECT_EQ(journal, (Journal{"Now.Awake", "Now.OnEnable", "Below.Awake", "Below.OnEnable",
                              "Now.OnDisable", "Below.OnDisable", "Below.OnDestroyed",
                              "Now.OnDestroyed"}));
  EXPECT_FALSE(ref);
}

TEST(CoreTeardownTest, EngineShutdownDestroysEverythingWithHooksAndFreesAllObjects) {
  // The count is shared by the whole process, so the test compares against a starting value and
  // not against zero. The journal sits outside the inner block because shutdown hooks write to it.
  uint32_t before = engine::ObjectRegistry::LiveCount();
  Journal journal;
  {
    engine::Engine e;
    auto* keep = GameObject::Create("Keep");
    keep->AddComponent<Probe>(&journal);
    Object::DontDestroyOnLoad(keep);
    GameObject::Create("Plain")->AddComponent<Probe>(&journal);
    e.Step(0.1);
    journal.clear();
  }
  // Keep was created first but goes last, since kept objects are torn down after those of the
  // active scene.
  EXPECT_EQ(journal, (Journal{"Plain.OnDisable", "Plain.OnDestroyed", "Keep.OnDisable",
                              "Keep.OnDestroyed"}));
  EXPECT_EQ(engine::ObjectRegistry::LiveCount(), before);
}

}  // namespace
