/*
 * Checks what loading the start scene sets in motion: default preferences, the seed of the random
 * generator, the clock and the start-up request. The fixture pins the time zone and the clock
 * before a test loads the scene, which makes the seed and time stamps predictable. Tests then step
 * frames by hand and look at shared managers, so whatever a test registers or queues there has to
 * be cleared around it. Stored values are put in place before the scene loads, as that is when the
 * defaults are filled in.
 */
#include "client/core/Client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SceneFixture.h"
#include "client/core/StartScene.h"
#include "client/core/TimeManager.h"
#include "client/core/UpdateMgr.h"
#include "client/net/ProtocolBase.h"
#include "client/net/ProtocolManager.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"

using namespace tesmaru;

namespace {

struct AudioProbe : engine::Behaviour {};

// One list for all three callbacks, so that it shows their order relative to each other and not
// just how often each ran.
std::vector<std::string> g_pumps;

struct PumpRecorder {
  void OnUpdate() { g_pumps.push_back("update"); }
  void OnFixed() { g_pumps.push_back("fixed"); }
  void OnLate() { g_pumps.push_back("late"); }
};

class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) m_savedTz = tz;
    // POSIX reverses the sign: "UTC-8" is eight hours ahead of UTC, the 28,800 seconds added in
    // the expectations below. tzset makes the C library take up the change.
    setenv("TZ", "UTC-8", 1);
    tzset();
    TimeManager::instance().Reset();
    TimeManager::instance().SetClock([] { return std::chrono::system_clock::from_time_t(1'700'000'000); });
  }
  void TearDown() override {
    TimeManager::instance().SetClock({});
    // An unset TZ differs from any stored value, so it is removed again and not replaced by a
    // default.
    if (m_savedTz) setenv("TZ", m_savedTz->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

  // The scene is loaded at once, without a frame, so the client object already exists on return
  // but no update has run yet.
  Client* LoadStart() {
    StartScene::Register();
    EXPECT_TRUE(engine::SceneManager::LoadSceneImmediate("Start"));
    return Client::instance();
  }

  test::SceneFixture scene;
  std::optional<std::string> m_savedTz;
};

TEST_F(ClientTest, FirstLaunchWritesTheDefaultsSeedsTheGeneratorAndStartsTheClock) {
  // Makes sure the client found below was created by this load and is no leftover of an earlier
  // test.
  ASSERT_EQ(Client::instance(), nullptr);
  Client* client = LoadStart();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->gameObject()->name(), "Client");

  auto& prefs = scene.prefs();
  EXPECT_EQ(prefs.GetInt("MusicSwitch", -1), 1);
  EXPECT_EQ(prefs.GetInt("SoundSwitch", -1), 1);
  EXPECT_EQ(prefs.GetInt("CurLevel", -1), 1);
  EXPECT_EQ(prefs.GetInt("CurTplId", -1), 0);
  EXPECT_TRUE(prefs.HasKey("WechatOpenId"));
  EXPECT_EQ(prefs.GetString("WechatOpenId", "x"), "");
  EXPECT_TRUE(prefs.HasKey("Uuid"));
  EXPECT_EQ(prefs.GetString("Uuid", "x"), "");
  // Exactly the six keys checked above, so a new default has to be added here as well.
  EXPECT_EQ(prefs.AllEntries().size(), 6u);

  // Seeded with the local seconds since 0001-01-01 (read before the clock's Init), low 32 bits.
  const std::uint64_t beforeInit = 62'135'596'800ull + 1'700'000'000ull + 28'800ull;
  // Copied before InitState below overwrites it. The sum is 63,835,625,600; less 14 times 2^32
  // that leaves 3,706,083,456 as the seed.
  const auto seeded = engine::Random::state();
  engine::Random::InitState(static_cast<std::uint32_t>(beforeInit));
  const auto expected = engine::Random::state();
  EXPECT_EQ(seeded.s0, expected.s0);
  EXPECT_EQ(seeded.s1, expected.s1);
  EXPECT_EQ(seeded.s2, expected.s2);
  EXPECT_EQ(seeded.s3, expected.s3);

  // The clock's epochs are set.
  auto& clock = TimeManager::instance();
  EXPECT_EQ(clock.GetTimeStamp(clock.GetDateTime()), 1'700'000'000ull + 28'800ull);
}

TEST_F(ClientTest, ALaterLaunchKeepsStoredValues) {
  scene.prefs().SetInt("CurLevel", 7);
  scene.prefs().SetString("Uuid", "3f2a-device");
  // A stored 0 is the telling case: it must not be mistaken for a missing value and turned back
  // into 1. The sound switch and CurTplId are left unset and still get their defaults.
  scene.prefs().SetInt("MusicSwitch", 0);
  LoadStart();
  EXPECT_EQ(scene.prefs().GetInt("CurLevel"), 7);
  EXPECT_EQ(scene.prefs().GetString("Uuid"), "3f2a-device");
  EXPECT_EQ(scene.prefs().GetInt("MusicSwitch", -1), 0);
  EXPECT_EQ(scene.prefs().GetInt("SoundSwitch", -1), 1);
  EXPECT_EQ(scene.prefs().GetInt("CurTplId", -1), 0);
}

TEST_F(ClientTest, FramesDriveTheDispatcherAndTheEntryObjectSurvivesSceneChanges) {
  Client* client = LoadStart();
  PumpRecorder rec;
  auto& pumps = UpdateMgr::instance();
  pumps.RegisterUpdateAction(engine::Action::Bind<&PumpRecorder::OnUpdate>(&rec, "PumpRecorder.OnUpdate"));
  pumps.RegisterFixedUpdateAction(engine::Action::Bind<&PumpRecorder::OnFixed>(&rec, "PumpRecorder.OnFixed"));
  pumps.RegisterLateUpdateAction(engine::Action::Bind<&PumpRecorder::OnLate>(&rec, "PumpRecorder.OnLate"));
  g_pumps.clear();
  scene.Step(0.05);  // two physics steps of 0.02 s
  scene.Step(0.01);  // none (0.06 accumulated: three in all, the third now)
  // The dispatcher outlives this test while the recorder is a local variable, so its callbacks
  // must be gone before the recorder is.
  pumps.ClearUpdateAction();
  pumps.ClearFixedUpdateAction();
  pumps.ClearLateUpdateAction();
  EXPECT_EQ(g_pumps, (std::vector<std::string>{"fixed", "fixed", "update", "late", "fixed", "update", "late"}));

  engine::SceneManager::RegisterScene("Bridge", [](engine::Scene&) {});
  // The change of scene takes effect while frames run, so the active scene is checked only after
  // two steps.
  engine::SceneManager::LoadScene("Bridge");
  scene.Step();
  scene.Step();
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Bridge");
  EXPECT_EQ(Client::instance(), client);
  EXPECT_EQ(client->gameObject()->scene(), engine::SceneManager::GetPersistentScene());
}

TEST_F(ClientTest, CreateLinkReusesAnActiveComponentAndOtherwiseMakesANamedChild) {
  Client* client = LoadStart();
  const int before = client->transform()->childCount();
  AudioProbe* made = client->CreateLink<AudioProbe>();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name(), "AudioProbe");
  EXPECT_EQ(made->transform()->parent(), client->transform());
  EXPECT_EQ(client->CreateLink<AudioProbe>(), made);
  EXPECT_EQ(client->transform()->childCount(), before + 1);

  // The inactive child stays in place, so the next call adds a second one beside it and the count
  // goes up by two in all.
  made->gameObject()->SetActive(false);  // an inactive one is not found
  AudioProbe* second = client->CreateLink<AudioProbe>();
  EXPECT_NE(second, made);
  EXPECT_EQ(client->transform()->childCount(), before + 2);
}

// The configuration requests waiting in the transport's queue: each run of the start-up
// sequence sends one.
int ConfigRequestsQueued() {
  int count = 0;
  for (const auto& protocol : ProtocolManager::instance().queue()) {
    const std::string& url = protocol->Url;
    const std::string_view endpoint = "login/getSystemConfigList";
    // Compares the end of the URL, whatever server address comes before it. The size check has to
    // come first, since for a shorter URL the unsigned subtraction would wrap round.
    if (url.size() >= endpoint.size() && url.compare(url.size() - endpoint.size(), endpoint.size(), endpoint) == 0) ++count;
  }
  return count;
}

TEST_F(ClientTest, TheStartUpSequenceRunsOnceOnFirstActivationAndStartAppRunsItAgain) {
  // The queue belongs to a shared manager and could still hold requests from other tests, which
  // would be counted too.
  ProtocolManager::instance().Reset();
  Client* client = LoadStart();
  scene.Step();
  // The second step would show a sequence that runs on every frame and not just on the first
  // activation.
  scene.Step();
  EXPECT_EQ(ConfigRequestsQueued(), 1);

  ProtocolManager::instance().Reset();
  client->StartApp();
  // Counted without a step in between, so StartApp has to queue the request before it returns.
  EXPECT_EQ(ConfigRequestsQueued(), 1);
  ProtocolManager::instance().Reset();
}

}  // namespace
