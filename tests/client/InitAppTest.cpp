// The start-up sequence against a scripted game server: the configuration request and what
// its answer sets, the two ways on (login scene, or direct login into the game scene), and
// the ad preload routine's progress steps and waits.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "client/account/UserInfoManager.h"
#include "client/ads/PangleAdManager.h"
#include "client/ads/PangleAdType.h"
#include "client/assets/UPlatform.h"
#include "client/assets/UResources.h"
#include "client/config/BuildSettings.h"
#include "client/config/Config.h"
#include "client/config/PlayerPrefsConfig.h"
#include "client/core/InitApp.h"
#include "client/core/MsgType.h"
#include "client/net/DesProtect.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "platform/java/JavaBridge.h"
#include "sdk/native/NativeSdkStandin.h"
#include "support/ProtocolFixture.h"
#include "support/ScriptedServer.h"

namespace tesmaru::test {
namespace {

using Json = nlohmann::json;

// Runs the start-up against a local scripted server and checks where it ends, what it stores and
// which progress steps it reports. The fixture points the base URL at the server, whose Answer
// method replies from JSON members that a test edits before Play. The configuration reply carries
// the secret from which the client takes the DES key; the client parameters and the uuid login are
// sealed under that key. A stored uuid leads to the game scene, none to the login scene, and the
// preload steps then run until the loading screen ends. Tests drive the frames themselves with
// RunUntil and RunFor.
constexpr const char* kSecret = "X87654321tail";  // the key is "87654321"
// Characters 2 to 9 of kSecret: the leading X and the trailing "tail" are dropped. It must be
// exactly eight bytes, since DesProtect leaves the text in plain under a key of another length.
constexpr const char* kKey = "87654321";

void ExpectProgress(const std::vector<float>& seen, const std::vector<float>& expected) {
  // The sizes are compared first because the loop indexes both lists; on a mismatch the assertion
  // returns from this helper only, and the calling test goes on.
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-5) << "step " << i;
}

class InitAppTest : public ProtocolFixture {
 protected:
  void SetUp() override {
    ProtocolFixture::SetUp();
    std::string error;
    BuildSettings& settings = BuildSettings::instance();
    // The start-up is sent to the scripted server by this setting, so it has to be in place before
    // Play.
    settings.Set(BuildSettings::kServerBaseUrl, server.baseUrl(), error);
    settings.Set(BuildSettings::kTapTapClientId, "tsmr8k2q5v7x9c3b1n", error);
    settings.Set(BuildSettings::kTapTapClientToken, std::string(40, 't'), error);
    settings.Set(BuildSettings::kTapTapServerUrl, "https://taptap.example", error);
    m_prefsPath = std::filesystem::temp_directory_path() /
                  ("tesmaru-initapp-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite3");
    // A leftover database could hold a Uuid, which would turn a first launch into a direct login.
    std::filesystem::remove(m_prefsPath);
    engine::Prefs::OpenDefault(m_prefsPath.string());
    sdk::NativeSdkStandin::Get().Reset();
    sdk::NativeSdkStandin::Get().Install();
    // These objects and flags are shared by the whole process, so advert ids, cash rows or an
    // initialised SDK from an earlier test would otherwise change which preload steps run.
    UserInfoManager& user = UserInfoManager::instance();
    user.splashAdId.clear();
    user.nativeAdId.clear();
    user.bannerAdId.clear();
    user.redPacketSysList().clear();
    Config::isPangleInit = false;
    server.SetHandler([this](const ReceivedRequest& request) { return Answer(request); });
  }
  void TearDown() override {
    ProtocolFixture::TearDown();
    // The store is closed before its file is removed.
    engine::Prefs::CloseDefault();
    std::filesystem::remove(m_prefsPath);
    BuildSettings::instance().Reset();
    Config::isPangleInit = false;
  }

  // After Play: the scenes it may open, empty here.
  void RegisterEmptyScenes() {
    // Empty builders are enough here, as the tests only look at the name of the scene that becomes
    // active.
    engine::SceneManager::RegisterScene(std::string(Config::kLoginSceneName), [](engine::Scene&) {});
    engine::SceneManager::RegisterScene(std::string(Config::kGameSceneName), [](engine::Scene&) {});
  }

  // Stands in for the two requests of the start-up and answers anything else with 404. The
  // parameter of each is recorded for the tests to count and compare. The configuration reply is
  // plain JSON with a sealed clientParam inside it, whereas the uuid login is sealed as a whole in
  // both directions.
  ScriptedReply Answer(const ReceivedRequest& request) {
    std::lock_guard lock(m_mutex);
    if (request.path == "/qelvorn_2/login/getSystemConfigList") {
      configParams.push_back(request.param);
      // A refusal carries neither the secret nor any parameters, so the client has no key to go on
      // with.
      if (configCode != 0) return {200, Json({{"code", configCode}, {"errorMsg", configMsg}}).dump()};
      Json answer = {{"code", 0}, {"errorMsg", ""}, {"localMsgSecret", kSecret},
                     {"clientParam", DesProtect::ToDESEncrypt(clientParams.dump(), kKey)},
                     {"cashConfigList", cashConfig.dump()}};
      return {200, answer.dump()};
    }
    if (request.path == "/qelvorn_2/login/loginByUuid") {
      // A request sealed under a wrong key is recorded as this marker, which is not JSON and so
      // cannot pass the comparison with the expected parameter.
      uuidParams.push_back(DesProtect::ToDESDecrypt(request.param, kKey).value_or("<undecipherable>"));
      return {200, DesProtect::ToDESEncrypt(uuidAnswer.dump(), kKey)};
    }
    return {404, "{}"};
  }

  std::string ActiveScene() const {
    // Without an active scene the name is empty, which equals none of the expected scene names.
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    return scene ? scene->name() : std::string();
  }

  ScriptedServer server;
  InitApp app;
  std::filesystem::path m_prefsPath;
  std::mutex m_mutex;
  std::vector<std::string> configParams;
  int configCode = 0;  // a non-zero code answers the configuration with `configMsg` only
  std::string configMsg;
  std::vector<std::string> uuidParams;
  // The defaults describe a version without adverts. The gaps in "60,,45," are there to be
  // skipped: the expected intervals are 60 and 45.
  Json clientParams = {{"clientVersion", 0},
                       {"private_url", "https://tesmaru.example/privacy.html"},
                       {"user_service_url", "https://tesmaru.example/agreement.html"},
                       {"autoFullVideoTime", "60,,45,"},
                       {"m_fullVideoId", ""},
                       {"FullVideoType", "1,3"},
                       {"m_appId", "0"}};
  // Listed with the larger amount first; the client must hold the 3000 row before the 10000 one.
  Json cashConfig = Json::array({
      {{"id", 2}, {"cashName", "1元"}, {"allCount", 5}, {"dailyCount", 1}, {"needMoney", 10000}, {"isCheck", true}},
      {{"id", 1}, {"cashName", "0.3元"}, {"allCount", 1}, {"dailyCount", 1}, {"needMoney", 3000}, {"isCheck", false}},
  });
  Json uuidAnswer = {{"code", 0}, {"money", 4321}, {"nickname", "阿明"}, {"headimgurl", "https://a.example/h.png"},
                     {"token", "tok"}, {"luckTime", 3}, {"userId", 77}, {"todayCollect", 10},
                     {"usableNum", 2}, {"collectStatus", 1}, {"shareUrl", "https://s.example/77"}};
};

TEST_F(InitAppTest, FirstLaunchReadsTheConfigurationOpensTheLoginSceneAndWithoutAdsClosesTheLoadingAtOnce) {
  app.SetHost(m_host);
  app.Play();
  RegisterEmptyScenes();
  ASSERT_TRUE(RunUntil([&] { return notices.endLoading > 0; }));

  ASSERT_EQ(configParams.size(), 1u);
  // The parameter parses without deciphering: the key only arrives with the answer to this very
  // request.
  EXPECT_EQ(Json::parse(configParams[0]), Json({{"gameKey", "5e0068efa60c5c753fdaf33b75326cbd"}}));
  EXPECT_TRUE(uuidParams.empty());
  EXPECT_EQ(ActiveScene(), "Login");

  UserInfoManager& user = UserInfoManager::instance();
  EXPECT_EQ(user.encryptKey, kKey);
  EXPECT_EQ(user.clientVersion, 0);
  EXPECT_EQ(user.privacyAgreementUrl, "https://tesmaru.example/privacy.html");
  EXPECT_EQ(user.userAgreementUrl, "https://tesmaru.example/agreement.html");
  EXPECT_EQ(user.fullVideoIntervals, (std::vector<int>{60, 45}));
  EXPECT_EQ(user.fullAdTypes, (std::vector<int>{1, 3}));
  ASSERT_EQ(user.redPacketSysList().size(), 2u);
  EXPECT_EQ(user.redPacketSysList()[0].needMoney, 3000);
  EXPECT_EQ(user.redPacketSysList()[1].cashName, "1元");
  // An app id of "0" is no app id: nothing stored, nothing handed to the native side.
  EXPECT_FALSE(engine::Prefs::Default().HasKey("qelvorn_2AppIDKey"));
  EXPECT_TRUE(sdk::NativeSdkStandin::Get().adAppId().empty());
  EXPECT_FALSE(Config::isPangleInit);

  // Without ads: scene loaded (0.2), then 0.7, then the end.
  ExpectProgress(notices.progress, {0.2f, 0.7f});
  EXPECT_EQ(notices.endLoading, 1);
}

// The two waits run one after the other. The full-screen one is answered in the frame it is first
// seen, so the whole should take just over the two seconds of the native one; two unanswered waits
// would need about four.
TEST_F(InitAppTest, AStoredUuidLogsInDirectlyAndEachAdPreloadWaitsForItsReportOrTwoSeconds) {
  engine::Prefs::Default().SetString("Uuid", "uuid-42");
  clientParams["clientVersion"] = 1;
  clientParams["m_appId"] = "5000001";
  clientParams["m_fullVideoId"] = "full_1";
  clientParams["m_xinxiliu_ad"] = "native_1";
  clientParams["weixinId"] = "wx_test";
  app.SetHost(m_host);
  app.Play();
  RegisterEmptyScenes();

  // The full-screen preload reports back; the native one never does.
  double fullWaitStarted = -1.0;
  ASSERT_TRUE(RunUntil([&] {
    // The start time doubles as a once-only guard: after the first pass it is no longer negative,
    // so the report is sent a single time and the native wait stays unanswered.
    if (app.preLoad() && fullWaitStarted < 0) {
      fullWaitStarted = engine::Time::time();
      MessageManager::Dispatch(MsgType::PangleAdMsg::kAdPreloadMsg, {PangleAdType::PAT_FULLSCREEN});
    }
    return notices.endLoading > 0;
  }, 10000));
  const double endedAt = engine::Time::time();

  ASSERT_EQ(uuidParams.size(), 1u);
  EXPECT_EQ(Json::parse(uuidParams[0]), Json({{"uuid", "uuid-42"}}));
  EXPECT_EQ(ActiveScene(), "Game");
  UserInfoManager& user = UserInfoManager::instance();
  EXPECT_EQ(user.money, 4321);
  EXPECT_EQ(user.nickName, "阿明");
  EXPECT_EQ(user.userId, 77);
  EXPECT_EQ(user.turntableNum, 3);
  EXPECT_EQ(user.shareUrl, "https://s.example/77");
  EXPECT_EQ(user.wxAppId(), "wx_test");
  EXPECT_EQ(sdk::NativeSdkStandin::Get().wxAppId(), "wx_test");
  EXPECT_EQ(engine::Prefs::Default().GetString("qelvorn_2AppIDKey", ""), "5000001");
  // The native side received the app id together with the name; in the first-launch test, with the
  // id "0", it received nothing.
  EXPECT_EQ(sdk::NativeSdkStandin::Get().adAppName(), "Tesmaru_android");
  EXPECT_TRUE(Config::isPangleInit);

  // No splash: 0.2, 0.7, 0.9, then the end once the unanswered native wait ran out.
  ExpectProgress(notices.progress, {0.2f, 0.7f, 0.9f});
  ASSERT_GE(fullWaitStarted, 0.0);
  // The upper bound of 2.5 is what shows that the answered full-screen wait did not also run its
  // two seconds.
  EXPECT_GT(endedAt - fullWaitStarted, 2.0);
  EXPECT_LT(endedAt - fullWaitStarted, 2.5);
}

// Builds a content directory that lacks one bundle and calls RegisterScenes directly, without a
// start-up. The missing scene must give exactly one error and no registration, while the other two
// scenes are registered as usual.
TEST_F(InitAppTest, ASceneMissingFromTheContentIsNamedInAnErrorAndStaysUnknown) {
  namespace fs = std::filesystem;
  const fs::path packaged = fs::path(TESMARU_BINARY_DIR) / "content";
  const fs::path loginBundle = fs::path("scenes") / "login.asset";
  if (!fs::exists(packaged / loginBundle)) GTEST_SKIP() << "packaged content not built";
  // The packaged content without the login scene's bundle, linked file by file.
  const fs::path content = m_prefsPath.string() + ".content";
  // Links left by an earlier run would make create_symlink throw, as it does not replace an
  // existing entry.
  fs::remove_all(content);
  for (const auto& entry : fs::recursive_directory_iterator(packaged)) {
    const fs::path relative = fs::relative(entry.path(), packaged);
    if (relative == loginBundle) continue;
    // The iterator yields a directory before its contents, so the parent exists by the time a file
    // is linked into it.
    if (entry.is_directory()) fs::create_directories(content / relative);
    else if (entry.is_regular_file()) fs::create_symlink(entry.path(), content / relative);
  }
  // Both paths are set before Init, so that the resources are opened from the reduced copy.
  UPlatform::instance().SetDataDir((content / "data").string());
  UPlatform::instance().SetContentDir(content.string());
  UResources::Init();

  engine::LogCapture log;
  InitApp::RegisterScenes();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "scene template Scenes/Login/Login is missing"), 1);
  EXPECT_FALSE(engine::SceneManager::HasScene(Config::kLoginSceneName))
      << "no blank stand-in scene: a change to it meets the scene loader's unknown-scene error";
  EXPECT_TRUE(engine::SceneManager::HasScene(Config::kGameSceneName));
  EXPECT_TRUE(engine::SceneManager::HasScene(Config::kBridgeSceneName));
  UResources::Shutdown();
  // Removes the links, not the packaged files they point to.
  fs::remove_all(content);
}

struct RefusalCase {
  const char* name;
  int configCode;
  const char* uuidAnswer;  // JSON answered to a stored uuid's login; empty for no stored uuid
  const char* tip;
  const char* scene;       // where the start-up ends; empty when it goes no further
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class InitAppRefusalTest : public InitAppTest, public ::testing::WithParamInterface<RefusalCase> {};

// Covers a refusal at either request. Code 1 for the configuration stops before any uuid login is
// sent, code 1 for the login stops after it, and -6 for the login goes on to the login scene
// instead. In each case the server's text is shown exactly once.
TEST_P(InitAppRefusalTest, ANonZeroCodeShowsTheServersTextAndStopsTheStartUpOrReturnsToLogin) {
  const RefusalCase& c = GetParam();
  configCode = c.configCode;
  // Harmless in the uuid cases: with configCode 0 the reply is built with an empty errorMsg and
  // this text is not sent.
  configMsg = c.tip;
  const bool storedUuid = *c.uuidAnswer != '\0';
  if (storedUuid) {
    engine::Prefs::Default().SetString("Uuid", "uuid-42");
    uuidAnswer = Json::parse(c.uuidAnswer);
  }
  app.SetHost(m_host);
  app.Play();
  RegisterEmptyScenes();
  ASSERT_TRUE(RunUntil([&] { return !notices.tips.empty(); }));
  // Extra time after the tip, so that a start-up wrongly going on would show a second tip or a
  // changed scene before the checks.
  RunFor(300);
  EXPECT_EQ(notices.tips, (std::vector<std::string>{c.tip}));
  EXPECT_EQ(uuidParams.size(), storedUuid ? 1u : 0u);
  if (*c.scene == '\0') {
    EXPECT_EQ(notices.endLoading, 0) << "the start-up goes no further";
    EXPECT_NE(ActiveScene(), "Game");
    EXPECT_NE(ActiveScene(), "Login");
  } else {
    ASSERT_TRUE(RunUntil([&] { return ActiveScene() == c.scene; }));
  }
  EXPECT_EQ(UserInfoManager::instance().money, 0) << "nothing of a refused answer is used";
}

INSTANTIATE_TEST_SUITE_P(
    Codes, InitAppRefusalTest,
    ::testing::Values(RefusalCase{"configuration_refused", 1, "", "服务器维护中", ""},
                      RefusalCase{"uuid_login_refused", 0, R"({"code":1,"errorMsg":"账号异常"})", "账号异常", ""},
                      RefusalCase{"uuid_expired", 0, R"({"code":-6,"errorMsg":"登录已过期，请重新登录"})",
                                  "登录已过期，请重新登录", "Login"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(InitAppTest, WithASplashAdvertTheLoadingScreenStaysUntilTheSplashHasEnded) {
  clientParams["clientVersion"] = 1;
  clientParams["m_appId"] = "5000001";
  clientParams["m_kaiping_ad"] = "splash_1";
  engine::GameObject* adsObject = engine::GameObject::Create("PangleAdManager");
  // The start-up changes to the login scene, and without this the change would destroy the advert
  // manager in the middle of the test.
  engine::Object::DontDestroyOnLoad(adsObject);
  adsObject->AddComponent<PangleAdManager>();
  app.SetHost(m_host);
  app.Play();
  RegisterEmptyScenes();
  // The splash preload reports back at once; full-screen and native ids are none.
  ASSERT_TRUE(RunUntil([&] {
    // Sent on each pass while the flag is up, so the splash wait ends on its report and not on its
    // timeout.
    if (app.preLoad()) MessageManager::Dispatch(MsgType::PangleAdMsg::kAdPreloadMsg, {PangleAdType::PAT_SPLASH});
    return notices.progress.size() >= 3;
  }, 10000));
  ExpectProgress(notices.progress, {0.2f, 0.7f, 0.9f});
  EXPECT_EQ(engine::Prefs::Default().GetString(PlayerPrefsConfig::SplashAdIdDataKey(), ""), "splash_1");
  // The last progress step has been reached; half a second more shows that the loading screen does
  // not close by itself.
  RunFor(500);
  EXPECT_EQ(notices.endLoading, 0) << "the loading screen waits for the splash";
  MessageManager::Dispatch(MsgType::PangleAdMsg::kSplashAdEndMsg);
  // Checked without another frame: the end message closes the loading screen within the dispatch.
  EXPECT_EQ(notices.endLoading, 1);
  EXPECT_EQ(ActiveScene(), "Login");
  // An object kept across scene loads is not removed with a scene, so it is destroyed by hand
  // before the next test.
  engine::Object::DestroyImmediate(adsObject);
}

}  // namespace
}  // namespace tesmaru::test
