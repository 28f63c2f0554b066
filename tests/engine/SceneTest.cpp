// Scene switches at the end of the frame, survivors in the persistent scene, background
// loads advancing over frames, asset unloading, and the switch-through-an-empty-scene
// sequence driven from a routine.
#include <gmock/gmock.h>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "tests/engine/CoreTestSupport.h"

namespace {

using coretest::Journal;
using coretest::Probe;
using engine::AsyncOperation;
using engine::GameObject;
using engine::Object;
using engine::Ref;
using engine::Routine;
using engine::SceneManager;

// Registers three scenes for the tests: "Start" and "Game" each build one root with a probe, and
// "Bridge" stays empty. Registering only stores the builder; the objects appear when a test loads
// the scene.
class SceneTest : public coretest::EngineFixture {
 protected:
  void SetUp() override {
    for (const char* name : {"Start", "Bridge", "Game"}) {
      std::string scene = name;
      // The name is captured by value because the builder runs on a later load, when the loop
      // variable is gone. Passing s to Create puts the root into the scene being built.
      SceneManager::RegisterScene(scene, [this, scene](engine::Scene& s) {
        if (scene == "Bridge") return;
        auto* root = GameObject::Create(scene + "Root", s);
        root->AddComponent<Probe>(&journal)->recordFrames = false;
      });
    }
  }
};

TEST_F(SceneTest, SwitchReplacesTheSceneAtTheEndOfTheFrameAndKeepsSurvivors) {
  ASSERT_TRUE(SceneManager::LoadSceneImmediate("Start"));
  auto* keeper = GameObject::Create("Keeper");
  Probe* keep = keeper->AddComponent<Probe>(&journal);
  keep->recordFrames = false;
  MakeProbe("KeeperChild", keeper->transform())->recordFrames = false;
  Object::DontDestroyOnLoad(keeper);
  // Two ways of holding on to the old scene are compared: the Ref turns empty once its object is
  // destroyed, while the plain scene pointer can still be asked whether it is loaded.
  Ref<GameObject> old = GameObject::Find("StartRoot");
  ASSERT_TRUE(old);
  engine::Scene* start = SceneManager::GetActiveScene();
  Step();
  journal.clear();

  keep->onUpdate = [](Probe&) { SceneManager::LoadScene("Game"); };
  engine.AddSystem(engine::FramePhase::EndOfFrame, [&] { journal.push_back("end-of-frame"); });
  Step();
  // Without this reset the step at the end of the test would request "Game" again and replace the
  // scene under test.
  keep->onUpdate = nullptr;
  // The load is requested in Update, but the old scene goes only after the EndOfFrame systems have
  // run. The new root wakes in that same switch; its OnCreated waits for the next frame.
  EXPECT_EQ(journal, (Journal{"end-of-frame", "StartRoot.OnDisable", "StartRoot.OnDestroyed",
                              "GameRoot.Awake", "GameRoot.OnEnable"}));
  EXPECT_FALSE(old);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");
  EXPECT_FALSE(start->isLoaded()) << "a held pointer to the replaced scene stays readable";
  EXPECT_EQ(start->rootCount(), 0);
  EXPECT_EQ(keeper->scene(), SceneManager::GetPersistentScene());
  EXPECT_EQ(keeper->transform()->childCount(), 1);
  auto found = Object::FindObjectsOfType<Probe>();
  // The three probes are GameRoot's, the keeper's and that of the keeper's child, which moved to
  // the persistent scene along with its parent.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0]->name(), "GameRoot") << "the active scene before the persistent one";
  EXPECT_EQ(found[1], keep);

  journal.clear();
  Step();
  EXPECT_EQ(Lifecycle(), (Journal{"GameRoot.OnCreated", "end-of-frame"}));
}

// A refused load changes nothing: the scene that was active before the calls is still active after
// a full step.
TEST_F(SceneTest, UnknownScenesAreRefusedWithAnError) {
  engine::LogCapture log;
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_TRUE(log.Contains("Nowhere"));
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Untitled");
}

TEST_F(SceneTest, BackgroundLoadAdvancesOverFramesAndCanHoldBeforeActivation) {
  SceneManager::SetAsyncLoadFrames(3);
  auto op = SceneManager::LoadSceneAsync("Game");
  ASSERT_TRUE(op);
  int completions = 0;
  op->OnCompleted([&](AsyncOperation& o) {
    ++completions;
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");
    EXPECT_FLOAT_EQ(o.progress(), 1.0f);
  });
  // Must be set before the load gets to its end, or the scene would activate by itself. With three
  // load frames progress grows by 0.3 a step, then holds at 0.9; 1.0 is reported only once the
  // scene is active.
  op->SetAllowSceneActivation(false);
  std::vector<float> progress;
  for (int i = 0; i < 4; ++i) {
    Step();
    progress.push_back(op->progress());
  }
  EXPECT_THAT(progress, ::testing::Pointwise(::testing::FloatNear(1e-5f),
                                             std::vector<float>{0.3f, 0.6f, 0.9f, 0.9f}));
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Untitled");
  op->SetAllowSceneActivation(true);
  Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(completions, 1);
  // Activation comes at the end of the step, so OnCreated is still missing here, as with a direct
  // scene switch.
  EXPECT_EQ(Lifecycle(), (Journal{"GameRoot.Awake", "GameRoot.OnEnable"}));
}

// A scene change the way the game's loader performs one: a short pause, the empty bridge
// scene, end of frame, asset unload, then the target scene in the background.
Routine ChangeScene(Journal* j, std::string target) {
  // The routine starts at time 0.1, so this wait ends at 0.4, in frame 4. The target name is a
  // by-value parameter, which keeps it alive in the coroutine frame across the waits.
  co_await engine::WaitForSeconds(0.3f);
  SceneManager::LoadScene("Bridge");
  // LoadScene only requests the switch, and end-of-frame routines resume before it is carried out,
  // so the active scene here is still "Start". The unload wait that follows is what carries the
  // routine past the switch to "Bridge".
  co_await engine::WaitForEndOfFrame();
  j->push_back("scene at end of frame: " + SceneManager::GetActiveScene()->name());
  co_await SceneManager::UnloadUnusedAssets();
  j->push_back("scene after unload: " + SceneManager::GetActiveScene()->name());
  auto op = SceneManager::LoadSceneAsync(target);
  co_await op;
  j->push_back("loaded " + SceneManager::GetActiveScene()->name() + " @" +
               std::to_string(engine::Time::frameCount()));
}

TEST_F(SceneTest, RoutineOnASurvivorDrivesAChangeThroughTheBridgeScene) {
  SceneManager::LoadSceneImmediate("Start");
  auto* entry = GameObject::Create("Entry");
  // The routine lives on this object and would be stopped if it were destroyed with the "Start"
  // scene, so the host has to be moved to the persistent scene first.
  Object::DontDestroyOnLoad(entry);
  Probe* host = entry->AddComponent<Probe>(nullptr);
  SceneManager::AddUnloadUnusedAssetsHandler([&] {
    journal.push_back("unload with " + SceneManager::GetActiveScene()->name());
  });
  Step();
  journal.clear();
  host->StartRoutine(ChangeScene(&journal, "Game"));
  Step(8);
  // The unload handler runs with the empty scene active, after the old root is destroyed and
  // before the new one is built. The routine resumes in frame 7 after GameRoot.OnCreated, so code
  // after the load finds the new objects started.
  EXPECT_EQ(Lifecycle(), (Journal{"scene at end of frame: Start", "StartRoot.OnDisable",
                                  "StartRoot.OnDestroyed", "unload with Bridge",
                                  "scene after unload: Bridge", "GameRoot.Awake",
                                  "GameRoot.OnEnable", "GameRoot.OnCreated", "loaded Game @7"}));
}

}  // namespace
