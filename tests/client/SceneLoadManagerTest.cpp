// Scene changes through the bridge scene, with the progress messages they send.
#include "client/scenes/SceneLoadManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "support/ProtocolFixture.h"

using namespace tesmaru;

namespace {

class SceneLoadManagerTest : public test::ProtocolFixture {
 protected:
  void SetUp() override {
    ProtocolFixture::SetUp();
    // Each scene's builder notes what it finds of the scene before it.
    for (const char* name : {"Login", "Game"}) {
      // The builder runs later, during a scene change, and writes to the fixture through this. The
      // name is copied for the same reason.
      engine::SceneManager::RegisterScene(name, [this, name](engine::Scene& scene) {
        built.push_back(name);
        // The reference turns false once its object is destroyed, so this records whether the old
        // scene was already gone at the moment of building.
        oldObjectGoneWhenBuilt = !m_oldObject;
        engine::GameObject::Create(std::string(name) + "Root", scene);
      });
    }
    m_oldObject = engine::GameObject::Create("OldSceneObject");
  }
  static std::string ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : "";
  }
  SceneLoadManager& loader() { return SceneLoadManager::instance(); }

  std::vector<std::string> built;
  bool oldObjectGoneWhenBuilt = false;
  // A Ref and not a plain pointer, because it is tested after the object may have been destroyed.
  engine::Ref<engine::GameObject> m_oldObject;
};

// Records the loader's state from inside the load callback. The starting values of -1, false and
// true are the opposite of what the test expects, so a callback that never ran cannot pass for a
// correct one.
struct CallbackProbe {
  int calls = 0;
  float progressAtCall = -1.0f;
  bool loadingAtCall = false;
  bool nestedLoadAccepted = true;
  void OnLoaded() {
    ++calls;
    progressAtCall = SceneLoadManager::instance().curLoadProcess();
    loadingAtCall = SceneLoadManager::instance().isLoadingScene();
    // Asks for another change while the current one is still calling back, to see that the loader
    // refuses it.
    nestedLoadAccepted = SceneLoadManager::instance().Load("Login");
  }
};

TEST_F(SceneLoadManagerTest, ALoadWithoutCallbackPassesTheBridgeAndEndsTheProgress) {
  ASSERT_TRUE(loader().Load("Login"));
  EXPECT_EQ(notices.events, std::vector<std::string>{"StartLoading"});
  EXPECT_TRUE(loader().isLoadingScene());
  // The current scene name is the target's from the moment Load accepts it, long before that scene
  // is active.
  EXPECT_EQ(loader().GetCurSceneName(), "Login");

  // The old scene stays for 0.3 s, so the loading screen is up before it goes.
  Frame(0.25);
  EXPECT_TRUE(m_oldObject);
  // The bridge scene is active only in the middle of the change, so it has to be noted at each
  // poll; at the end Login is active.
  bool sawBridge = false;
  ASSERT_TRUE(RunUntil([&] {
    sawBridge = sawBridge || ActiveScene() == "Bridge";
    return !loader().isLoadingScene();
  }));
  EXPECT_TRUE(sawBridge);
  EXPECT_EQ(ActiveScene(), "Login");
  EXPECT_EQ(built, std::vector<std::string>{"Login"});
  EXPECT_TRUE(oldObjectGoneWhenBuilt);  // the old scene was gone before the new one was built
  // Without a callback no progress steps are sent: the loader goes straight to 1 and sends the end
  // notice itself.
  EXPECT_TRUE(notices.progress.empty());
  EXPECT_EQ(notices.endLoading, 1);
  EXPECT_FLOAT_EQ(loader().curLoadProcess(), 1.0f);
}

TEST_F(SceneLoadManagerTest, ACallbackGetsTheChangeAtTwoTenthsAndFinishesTheProgressItself) {
  CallbackProbe probe;
  engine::LogCapture log;
  // The action refers to the probe on the stack, so the probe must outlive the scene change.
  ASSERT_TRUE(loader().Load("Game", engine::Action::Bind<&CallbackProbe::OnLoaded>(&probe)));
  ASSERT_TRUE(RunUntil([&] { return !loader().isLoadingScene(); }));
  EXPECT_EQ(probe.calls, 1);
  EXPECT_FLOAT_EQ(probe.progressAtCall, 0.2f);
  EXPECT_TRUE(probe.loadingAtCall);
  // A change asked for from inside the callback is refused: the flag is still set.
  EXPECT_FALSE(probe.nestedLoadAccepted);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "load scene:Login, but scene:Game is runing "), 1);
  EXPECT_EQ(ActiveScene(), "Game");
  // With a callback the loader stops at 0.2 and sends no end notice. Whoever passed the callback
  // has to add the rest, or the loading screen would stay up.
  EXPECT_EQ(notices.endLoading, 0);

  // The start-up's steps: 0.5 then 0.5 again; the sum past 1 is held at 1, ending once.
  loader().AddLoadProcess(SceneLoadManager::kFivePoint);
  // The first step makes 0.2 + 0.5 = 0.7 and sends it as progress. The second would make 1.2, is
  // held at 1 and sends the end notice instead of a third progress value, so the list holds just
  // 0.2 and 0.7.
  loader().AddLoadProcess(SceneLoadManager::kFivePoint);
  ASSERT_EQ(notices.progress.size(), 2u);
  EXPECT_FLOAT_EQ(notices.progress[0], 0.2f);
  EXPECT_FLOAT_EQ(notices.progress[1], 0.7f);
  EXPECT_EQ(notices.endLoading, 1);
  EXPECT_FLOAT_EQ(loader().curLoadProcess(), 1.0f);
}

TEST_F(SceneLoadManagerTest, ASecondLoadInTheSameFrameIsRefusedAndItsCallbackNeverRuns) {
  CallbackProbe first, second;
  engine::LogCapture log;
  ASSERT_TRUE(loader().Load("Game", engine::Action::Bind<&CallbackProbe::OnLoaded>(&first)));
  EXPECT_FALSE(loader().Load("Login", engine::Action::Bind<&CallbackProbe::OnLoaded>(&second)));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "load scene:Login, but scene:Game is runing "), 1);
  ASSERT_TRUE(RunUntil([&] { return !loader().isLoadingScene(); }));
  // Time for a refused callback to show up if it had been stored for later instead of dropped.
  RunFor(100);
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 0);
  EXPECT_EQ(built, std::vector<std::string>{"Game"});
}

TEST_F(SceneLoadManagerTest, AnUnknownSceneIsLoggedAndDoesNotBlockLaterChanges) {
  engine::LogCapture log;
  // Load accepts a name that has no registered scene, because the failure shows only when the
  // change is carried out. The loading flag must be cleared even then, or the Login change below
  // would be refused as well.
  ASSERT_TRUE(loader().Load("Nowhere"));
  ASSERT_TRUE(RunUntil([&] { return !loader().isLoadingScene(); }));
  EXPECT_TRUE(log.Contains("load scene:Nowhere failed"));
  ASSERT_TRUE(loader().Load("Login"));
  ASSERT_TRUE(RunUntil([&] { return !loader().isLoadingScene(); }));
  EXPECT_EQ(ActiveScene(), "Login");
}

}  // namespace
