// The login scene's view against the TapTap and anti-addiction stand-ins and a scripted
// game server: the first-launch pop-up, the agreement tick, the sign-in and its answers.
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "client/account/FirstPopView.h"
#include "client/account/LoginView.h"
#include "client/account/NativeSdkInterface.h"
#include "client/account/UserInfoManager.h"
#include "client/config/BuildSettings.h"
#include "client/config/Config.h"
#include "client/core/InitApp.h"
#include "client/net/DesProtect.h"
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/PointerEventData.h"
#include "engine/prefs/Prefs.h"
#include "platform/browser/SystemBrowser.h"
#include "sdk/common/SdkRuntime.h"
#include "sdk/common/StandinSdks.h"
#include "sdk/native/NativeSdkStandin.h"
#include "sdk/taptap/AntiAddictionControl.h"
#include "sdk/taptap/AntiAddictionKit.h"
#include "sdk/taptap/TapLoginOutcome.h"
#include "sdk/taptap/TapTapControl.h"
#include "sdk/taptap/TapTapSdk.h"
#include "support/ProtocolFixture.h"
#include "support/ScriptedServer.h"

namespace tesmaru::test {
namespace {

using Json = nlohmann::ordered_json;
// The server handler decrypts each request and encrypts each reply with this key, so it has to
// match the key the client's request layer uses; otherwise both directions become unreadable.
constexpr const char* kKey = "12345678";  // the fixture's request key

// The login scene as its template builds it, without the artwork.
void BuildLoginScene(engine::Scene& scene) {
  engine::GameObject* root = engine::GameObject::Create("LoginView", scene);
  auto child = [](const char* name, engine::GameObject* parent) {
    return engine::GameObject::Create(name, parent->transform());
  };
  // The pop-up starts inactive, so a test that finds it active knows the view opened it.
  engine::GameObject* pop = child("FirstPopView", root);
  pop->SetActive(false);
  FirstPopView* popView = pop->AddComponent<FirstPopView>();
  popView->m_UserAgreementBtn = child("UserAgreementBtn", pop);
  popView->m_PrivacyBtn = child("PrivacyBtn", pop);
  popView->m_AgreeBtn = child("AgreeBtn", pop);
  popView->m_DisagreeBtn = child("DisagreeBtn", pop);
  // The view's fields are filled in after AddComponent. That is early enough because OnCreated
  // runs in the frame that OpenLoginScene steps once the whole tree is built.
  LoginView* view = root->AddComponent<LoginView>();
  view->m_WechatLoginBtn = child("LoginBtn", root);
  view->m_ReadAgreementBtn = child("ReadAgreementBtn", root);
  view->m_CheckIcon = child("CheckIcon", view->m_ReadAgreementBtn.get());
  view->m_AgreementOneBtn = child("AgreementOneBtn", root);
  view->m_AgreementTwoBtn = child("AgreementTwoBtn", root);
  view->m_FirstPopView = popView;
}

class LoginViewTest : public ProtocolFixture {
 protected:
  void SetUp() override {
    ProtocolFixture::SetUp();
    // Process id and test name together give each test its own store, even when several test
    // processes run at once. The file is removed before opening, so the first-launch flag is
    // absent.
    m_prefsPath = std::filesystem::temp_directory_path() /
                  ("tesmaru-login-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite3");
    std::filesystem::remove(m_prefsPath);
    engine::Prefs::OpenDefault(m_prefsPath.string());
    std::string error;
    BuildSettings& settings = BuildSettings::instance();
    settings.Set(BuildSettings::kServerBaseUrl, server.baseUrl(), error);
    settings.Set(BuildSettings::kTapTapClientId, "tsmr8k2q5v7x9c3b1n", error);
    settings.Set(BuildSettings::kTapTapClientToken, std::string(40, 't'), error);
    settings.Set(BuildSettings::kTapTapServerUrl, "https://taptap.example", error);
    sdk::StandinSdks::ResetAll();
    sdk::SdkRuntime::Get().SetDataDir("");
    sdk::NativeSdkStandin::Get().Install();
    nativesdk::NativeSdkInterface::ResetHandles();
    sdk::TapTapSdk::Get().Init({settings.taptapClientId(), settings.taptapClientToken(), settings.taptapServerUrl()});
    InitApp().InitAntiSetting();
    manager().Restart();  // the start-up sequence has opened the request queue
    // The handler and tapLoginCount() take the same mutex because requests may arrive while the
    // test's own thread is reading the list.
    server.SetHandler([this](const ReceivedRequest& request) {
      std::lock_guard lock(m_mutex);
      // A request that cannot be decrypted is still counted, as a marker text, so a wrong key
      // shows up as a readable mismatch and not as a missing request.
      tapLogins.push_back(DesProtect::ToDESDecrypt(request.param, kKey).value_or("<undecipherable>"));
      // The answer is serialised when the request arrives, not here, so a test may replace
      // tapLoginAnswer after SetUp. The HTTP status is 200 even for a refusal, which is carried by
      // the code field alone.
      return ScriptedReply{200, DesProtect::ToDESEncrypt(tapLoginAnswer.dump(), kKey)};
    });
    engine::SceneManager::RegisterScene(std::string(Config::kLoginSceneName), BuildLoginScene);
    // The game scene is empty: these tests only ask whether it became the active one.
    engine::SceneManager::RegisterScene(std::string(Config::kGameSceneName), [](engine::Scene&) {});
  }
  // The preference store is closed before its file is removed. BuildSettings is a process-wide
  // singleton, so it is reset to keep this test's server address out of the next one.
  void TearDown() override {
    ProtocolFixture::TearDown();
    sdk::StandinSdks::ResetAll();
    engine::Prefs::CloseDefault();
    std::filesystem::remove(m_prefsPath);
    BuildSettings::instance().Reset();
  }

  // Loading the scene a second time builds a new view, so callers must use the pointer returned by
  // the latest call. It is null when no view is found.
  LoginView* OpenLoginScene() {
    engine::SceneManager::LoadSceneImmediate(Config::kLoginSceneName);
    Frame();  // OnCreated
    return engine::Object::FindObjectOfType<LoginView>(false);
  }
  // Frames with the stand-ins' main-thread work, as the launcher runs them.
  bool RunWithSdks(const std::function<bool()>& done, int timeoutMs = 5000) {
    // The SDK step runs before the condition is asked, so `done` already sees what that step
    // delivered. A condition that is never true turns this into a plain wait, used with 200 ms to
    // show that nothing further happens.
    return RunUntil([&] {
      sdk::SdkRuntime::Get().Step(1.0f / 60.0f);
      return done();
    }, timeoutMs);
  }
  std::size_t tapLoginCount() {
    std::lock_guard lock(m_mutex);
    return tapLogins.size();
  }
  // With no active scene this gives an empty string, so a comparison with a scene name fails
  // without dereferencing null.
  std::string ActiveScene() const {
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    return scene ? scene->name() : std::string();
  }

  ScriptedServer server;
  engine::PointerEventData pointer;
  std::mutex m_mutex;
  // Decrypted request bodies in order of arrival, guarded by m_mutex.
  std::vector<std::string> tapLogins;
  // The default answer is a successful sign-in: code 0, with a uuid and userId that a test can
  // later find in UserInfoManager.
  Json tapLoginAnswer = {{"code", 0}, {"money", 2000}, {"nickname", "Nick"}, {"token", "tok"},
                         {"uuid", "uuid-new"}, {"userId", 9}};
  std::filesystem::path m_prefsPath;
};

TEST_F(LoginViewTest, ThePopUpShowsOnceAndIsStoredAtOnceAndTheTickStartsClearEveryTime) {
  LoginView* view = OpenLoginScene();
  ASSERT_NE(view, nullptr);
  FirstPopView* pop = view->m_FirstPopView.get();
  EXPECT_TRUE(pop->gameObject()->activeSelf());
  // The fallback is 0, so reading 1 proves the flag was written when the pop-up appeared, before
  // any button was pressed.
  EXPECT_EQ(engine::Prefs::Default().GetInt("FirstPopView", 0), 1);
  EXPECT_FALSE(view->agreementTicked());

  pop->OnClickAgreeBtn(nullptr, pointer);
  EXPECT_FALSE(pop->gameObject()->activeSelf());
  EXPECT_FALSE(view->agreementTicked());  // agreeing is not ticking
  view->OnClickReadAgreementBtn(nullptr, pointer);
  EXPECT_TRUE(view->agreementTicked());

  // The scene again (a logout, a new launch): no pop-up, and the tick is clear.
  view = OpenLoginScene();
  // The preference store stays open across the reload, so the stored flag keeps the pop-up closed,
  // while the tick belongs to the view and is lost with it.
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->m_FirstPopView->gameObject()->activeSelf());
  EXPECT_FALSE(view->agreementTicked());
}

TEST_F(LoginViewTest, LoginWithoutTheTickOnlyShowsATip) {
  LoginView* view = OpenLoginScene();
  view->OnClickWechatLoginBtn(nullptr, pointer);
  // These 200 ms give a wrongly started sign-in time to show itself; the zero counts below would
  // mean little straight after the press.
  RunWithSdks([] { return false; }, 200);
  EXPECT_EQ(notices.tips.size(), 1u);
  EXPECT_FALSE(sdk::TapTapSdk::Get().loginWindowVisible());
  EXPECT_EQ(sdk::AntiAddictionKit::Get().checkCount(), 0);
  EXPECT_EQ(tapLoginCount(), 0u);
}

// No anti-addiction code is queued, so the kit gives its default answer, which lets the player
// through. The path is cached user, check, tapLogin request, game scene.
TEST_F(LoginViewTest, ACachedUserSkipsTheWindowAndAPermittedPlayerIsSignedInAndEntersTheGame) {
  sdk::TapTapControl::Get().SetCachedUser({"obj-1", "Nick", "https://avatar.example/1.png"});
  LoginView* view = OpenLoginScene();
  view->OnClickReadAgreementBtn(nullptr, pointer);
  view->OnClickWechatLoginBtn(nullptr, pointer);
  // Both conditions are needed: the scene change alone would not show that the loading notice was
  // closed.
  ASSERT_TRUE(RunWithSdks([&] { return ActiveScene() == "Game" && notices.endLoading > 0; }))
      << "scene " << ActiveScene() << ", " << tapLoginCount() << " tapLogin, " << notices.events.size() << " notices";

  EXPECT_EQ(sdk::AntiAddictionKit::Get().currentUser(), "obj-1");
  ASSERT_EQ(tapLoginCount(), 1u);
  // ordered_json keeps the keys as they were sent, so the comparison below fixes their order as
  // well as their names. The spelling "avater" is part of the request format.
  const Json sent = Json::parse(tapLogins[0]);
  std::vector<std::string> keys;
  for (const auto& [key, value] : sent.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"imei", "oaid", "androidid", "objectId", "avater", "nickname"}));
  EXPECT_EQ(sent["objectId"], "obj-1");
  EXPECT_EQ(sent["avater"], "https://avatar.example/1.png");
  EXPECT_EQ(sent["nickname"], "Nick");
  EXPECT_EQ(UserInfoManager::instance().uuid(), "uuid-new");
  EXPECT_EQ(UserInfoManager::instance().userId, 9);
  EXPECT_TRUE(sdk::AntiAddictionKit::Get().inGame());
}

TEST_F(LoginViewTest, TheRealNameStopChecksAgainAndARestrictedPlayerSeesTheKitsTextAndStays) {
  sdk::TapTapControl::Get().SetCachedUser({"obj-2", "Nick", "https://avatar.example/2.png"});
  // The codes are used up one per check: 9002 makes the view check again without another press,
  // and 1030 then ends the attempt with its text. That gives two checks, one tip and no request.
  sdk::AntiAddictionControl::Get().QueueCodes({9002, 1030});
  LoginView* view = OpenLoginScene();
  view->OnClickReadAgreementBtn(nullptr, pointer);
  view->OnClickWechatLoginBtn(nullptr, pointer);
  ASSERT_TRUE(RunWithSdks([&] { return !notices.tips.empty(); }));
  // The wait above ends at the first tip; the extra time would expose a third check or a late
  // tapLogin.
  RunWithSdks([] { return false; }, 200);

  EXPECT_EQ(sdk::AntiAddictionKit::Get().checkCount(), 2);
  EXPECT_EQ(notices.tips, (std::vector<std::string>{sdk::AntiAddictionKit::DescriptionFor(1030)}));
  EXPECT_EQ(tapLoginCount(), 0u);
  EXPECT_EQ(ActiveScene(), "Login");
}

TEST_F(LoginViewTest, ANativeLoginReportStoresTheOpenIdOrShowsTheFailure) {
  LoginView* view = OpenLoginScene();
  // The payload is a success flag followed by a string. On false the string is not shown and a
  // fixed tip appears; on true the string is stored as the open id. No frame runs before the
  // expectations, so the listener must act within the dispatch.
  MessageManager::Dispatch(MsgType::GlobalMsg::kSdkLoginCallBackMsg, {false, std::string("x")});
  EXPECT_EQ(notices.tips, (std::vector<std::string>{"Login failed!!"}));
  MessageManager::Dispatch(MsgType::GlobalMsg::kSdkLoginCallBackMsg, {true, std::string("open-7")});
  EXPECT_EQ(UserInfoManager::instance().wechatOpenId(), "open-7");
  EXPECT_EQ(view->tapObjectId(), "");  // the TapTap sign-in does not use it
}

TEST_F(LoginViewTest, ALoginWindowCancelledOrFailedSaysSoAndTheNextPressSignsIn) {
  struct Case {
    sdk::TapLoginOutcome outcome;
    std::string_view tip;
  };
  // No cached user is set, so each press goes through the login window. The agreement is ticked
  // once and has to stay ticked over all three presses.
  LoginView* view = OpenLoginScene();
  view->OnClickReadAgreementBtn(nullptr, pointer);
  for (const Case& c : {Case{sdk::TapLoginOutcome::Cancel, LoginView::kLoginCancelledTip},
                        Case{sdk::TapLoginOutcome::Fail, LoginView::kLoginFailedTip}}) {
    SCOPED_TRACE(std::string(c.tip));
    // Without clearing, the second case would find the first case's tip and stop waiting at once.
    notices.tips.clear();
    sdk::TapTapControl::Get().SetLoginOutcome(c.outcome);
    view->OnClickWechatLoginBtn(nullptr, pointer);
    ASSERT_TRUE(RunWithSdks([&] { return !notices.tips.empty(); }));
    EXPECT_EQ(notices.tips, (std::vector<std::string>{std::string(c.tip)}));
    RunWithSdks([] { return false; }, 200);
    // A window that ends without a user must stop the sign-in before the anti-addiction check, so
    // the count stays 0 after both cases.
    EXPECT_EQ(sdk::AntiAddictionKit::Get().checkCount(), 0);
    EXPECT_EQ(tapLoginCount(), 0u);
    EXPECT_EQ(ActiveScene(), "Login");
  }
  // Pressing again, the player authorises in the window and enters the game.
  sdk::TapTapControl::Get().SetLoginOutcome(sdk::TapLoginOutcome::Authorise);
  view->OnClickWechatLoginBtn(nullptr, pointer);
  ASSERT_TRUE(RunWithSdks([&] { return ActiveScene() == "Game"; }));
  // The count covers the whole test: the cancelled and failed presses sent nothing, so the single
  // request comes from this last one.
  EXPECT_EQ(tapLoginCount(), 1u);
}

TEST_F(LoginViewTest, ANonZeroLoginCodeShowsTheServersTextAndKeepsThePlayerOnTheLoginScene) {
  // The whole answer is replaced, so there is no uuid or token in it, only a non-zero code and the
  // text to show.
  tapLoginAnswer = {{"code", 1001}, {"errorMsg", "账号异常"}};
  sdk::TapTapControl::Get().SetCachedUser({"obj-3", "Nick", "https://avatar.example/3.png"});
  LoginView* view = OpenLoginScene();
  view->OnClickReadAgreementBtn(nullptr, pointer);
  view->OnClickWechatLoginBtn(nullptr, pointer);
  // The count rises inside the server's handler, before the client has dealt with the reply.
  // Waiting for the queue to empty as well makes sure the answer was handled before the tips are
  // read.
  ASSERT_TRUE(RunWithSdks([&] { return tapLoginCount() == 1 && manager().queueSize() == 0; }));
  RunWithSdks([] { return false; }, 200);
  EXPECT_EQ(notices.tips, (std::vector<std::string>{"账号异常"}));
  EXPECT_EQ(ActiveScene(), "Login");
  EXPECT_EQ(UserInfoManager::instance().uuid(), "");
  EXPECT_FALSE(sdk::AntiAddictionKit::Get().inGame());
}

TEST_F(LoginViewTest, EachAgreementLinkOpensItsOwnPageAndDisagreeingQuits) {
  UserInfoManager& user = UserInfoManager::instance();
  user.privacyAgreementUrl = "https://tesmaru.example/privacy.html";
  user.userAgreementUrl = "https://tesmaru.example/agreement.html";
  std::vector<std::string> opened;
  // The launcher is process-wide and this one captures a local vector by reference, so the
  // previous one must be put back before the test ends.
  const auto previous = platform::SystemBrowser::SetLauncher(
      [&](const std::vector<std::string>& argv, std::string*) {
        // The page address is the last argument of the browser command; returning true reports a
        // successful launch, so no real browser opens.
        opened.push_back(argv.back());
        return true;
      });
  LoginView* view = OpenLoginScene();
  view->OnClickAgreementOneBtn(nullptr, pointer);
  view->OnClickAgreementTwoBtn(nullptr, pointer);
  FirstPopView* pop = view->m_FirstPopView.get();
  ASSERT_NE(pop, nullptr);
  pop->OnClickPrivacyBtn(nullptr, pointer);
  pop->OnClickUserAgreementBtn(nullptr, pointer);
  platform::SystemBrowser::SetLauncher(previous);
  // In both places the order is privacy page first, then user agreement: AgreementOne and the
  // pop-up's privacy button share one address, AgreementTwo and the user agreement button the
  // other.
  EXPECT_EQ(opened, (std::vector<std::string>{user.privacyAgreementUrl, user.userAgreementUrl,
                                              user.privacyAgreementUrl, user.userAgreementUrl}));

  ASSERT_NE(engine::Engine::Current(), nullptr);
  EXPECT_FALSE(engine::Engine::Current()->IsQuitRequested());
  pop->OnClickAgreeBtn(nullptr, pointer);
  EXPECT_FALSE(pop->gameObject()->activeSelf());
  EXPECT_FALSE(engine::Engine::Current()->IsQuitRequested()) << "agreeing only closes the pop-up";
  // The handler is called directly, so it works although agreeing has already closed the pop-up.
  // It only raises the quit request, which is why the test can go on to read it.
  pop->OnClickDisagreeBtn(nullptr, pointer);
  EXPECT_TRUE(engine::Engine::Current()->IsQuitRequested());
}

}  // namespace
}  // namespace tesmaru::test
