// The settings view: the agreement pages go to the system browser, the appeal panel opens
// and closes on its own, logout signs out once however often it is pressed, and the music
// and sound switches are stored and heard at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RewardViewsFixture.h"
#include "client/account/AgreementLink.h"
#include "client/account/SettingView.h"
#include "client/audio/AudioMgr.h"
#include "client/config/PlayerPrefsConfig.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/browser/SystemBrowser.h"

namespace tesmaru::test {
namespace {

class SettingViewTest : public RewardViewsFixture {
 protected:
  void SetUp() override {
    RewardViewsFixture::SetUp();
    if (IsSkipped()) return;
    m_oldLauncher = platform::SystemBrowser::SetLauncher([this](const std::vector<std::string>& argv, std::string*) {
      opened.push_back(argv);
      return true;
    });
  }
  void TearDown() override {
    if (!IsSkipped()) platform::SystemBrowser::SetLauncher(m_oldLauncher);
    RewardViewsFixture::TearDown();
  }
  SettingView* ShowSettings() {
    ViewManager::instance()->ShowView(ViewType::SettingView, {});
    Frame();
    return dynamic_cast<SettingView*>(View(ViewType::SettingView));
  }
  // Counts the notices that equal the text exactly; a tip, recorded with its prefix and message,
  // does not match a bare name.
  int Count(const std::string& event) const {
    int n = 0;
    for (const std::string& e : notices.events) n += e == event;
    return n;
  }

  // One entry for each launch, holding the program and its arguments.
  std::vector<std::vector<std::string>> opened;

 private:
  platform::SystemBrowser::Launcher m_oldLauncher;
};

TEST_F(SettingViewTest, AgreementsOpenInTheBrowserAndTheAppealPanelNeedsNoServer) {
  StartScene({{1, "1,1,一二三四", 1}});
  UserInfoManager& user = UserInfoManager::instance();
  user.userAgreementUrl = "https://tesmaru.example/agreement.html";
  user.privacyAgreementUrl = "https://tesmaru.example/privacy.html";
  SettingView* view = ShowSettings();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->m_AppealPanel->activeSelf());

  ASSERT_TRUE(engine::PointerScript::Click(view->m_UserAgreementBtn.get()));
  Frame();
  ASSERT_TRUE(engine::PointerScript::Click(view->m_PrivacyAgreementBtn.get()));
  Frame();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], (std::vector<std::string>{"xdg-open", user.userAgreementUrl}));
  EXPECT_EQ(opened[1], (std::vector<std::string>{"xdg-open", user.privacyAgreementUrl}));

  ASSERT_TRUE(engine::PointerScript::Click(view->m_AppealBtn.get()));
  Frame();
  EXPECT_TRUE(view->m_AppealPanel->activeInHierarchy());
  ASSERT_TRUE(engine::PointerScript::Click(view->m_AppealSureBtn.get()));
  Frame();
  EXPECT_FALSE(view->m_AppealPanel->activeSelf());
  // A request set off by the appeal buttons would need some time to reach the server, so the count
  // is read only after a while.
  RunFor(100);
  EXPECT_EQ(server.requestCount(), 0u);

  ASSERT_TRUE(engine::PointerScript::Click(view->m_BackBtn.get()));
  Frame();
  EXPECT_FALSE(Shown(ViewType::SettingView));
}

TEST_F(SettingViewTest, MusicAndSoundSwitchesAreStoredAppliedAtOnceAndReadAgainByANewAudioManager) {
  // Both switches are stored before the audio manager is created, because it takes its first
  // volumes from the store.
  prefs().SetInt(PlayerPrefsConfig::kMusicSwitch, 1);
  prefs().SetInt(PlayerPrefsConfig::kSoundSwitch, 1);
  AudioMgr* audio = engine::GameObject::Create("AudioMgr")->AddComponent<AudioMgr>();
  StartScene({{1, "1,1,一二三四", 1}});
  SettingView* view = ShowSettings();
  ASSERT_NE(view, nullptr);
  auto label = [](const engine::Ref<engine::GameObject>& button) {
    return button->GetComponentInChildren<engine::Text>(true)->text;
  };
  EXPECT_EQ(label(view->m_MusicBtn), "音乐：开");
  EXPECT_EQ(label(view->m_SoundBtn), "音效：开");
  EXPECT_FLOAT_EQ(audio->GetMusicVolum(), AudioMgr::kMusicVolume);

  ASSERT_TRUE(engine::PointerScript::Click(view->m_MusicBtn.get()));
  Frame();
  EXPECT_EQ(prefs().GetInt(PlayerPrefsConfig::kMusicSwitch), 0);
  // A switch turned off works through the volume, which drops to 0. The other volume must stay as
  // it was, since the two switches are independent.
  EXPECT_FLOAT_EQ(audio->GetMusicVolum(), 0.0f);
  EXPECT_FLOAT_EQ(audio->GetSoundVolum(), AudioMgr::kSoundVolume);
  EXPECT_EQ(label(view->m_MusicBtn), "音乐：关");
  // A switch that is off also has its button tinted, seen here by a red part below 1.
  EXPECT_LT(view->m_MusicBtn->GetComponent<engine::Image>()->color.r, 1.0f);

  ASSERT_TRUE(engine::PointerScript::Click(view->m_SoundBtn.get()));
  Frame();
  EXPECT_EQ(prefs().GetInt(PlayerPrefsConfig::kSoundSwitch), 0);
  EXPECT_FLOAT_EQ(audio->GetSoundVolum(), 0.0f);
  EXPECT_EQ(label(view->m_SoundBtn), "音效：关");

  // Sound back on; the music stays off.
  ASSERT_TRUE(engine::PointerScript::Click(view->m_SoundBtn.get()));
  Frame();
  EXPECT_EQ(prefs().GetInt(PlayerPrefsConfig::kSoundSwitch), 1);
  EXPECT_FLOAT_EQ(audio->GetSoundVolum(), AudioMgr::kSoundVolume);

  // The next start: the view opened again and a new audio manager both read the store.
  ASSERT_TRUE(engine::PointerScript::Click(view->m_BackBtn.get()));
  Frame();
  // The old manager is destroyed and a frame is run before the new one is created, so the volumes
  // read below cannot come from the old one.
  engine::Object::Destroy(audio->gameObject());
  Frame();
  audio = engine::GameObject::Create("AudioMgr")->AddComponent<AudioMgr>();
  view = ShowSettings();
  ASSERT_NE(view, nullptr);
  EXPECT_FLOAT_EQ(audio->GetMusicVolum(), 0.0f);
  EXPECT_FLOAT_EQ(audio->GetSoundVolum(), AudioMgr::kSoundVolume);
  EXPECT_EQ(label(view->m_MusicBtn), "音乐：关");
  EXPECT_EQ(label(view->m_SoundBtn), "音效：开");
  engine::Object::Destroy(audio->gameObject());
  Frame();
}

TEST_F(SettingViewTest, AnAgreementNoBrowserCanOpenGivesATipWithTheAddressAndOneLogLine) {
  StartScene({{1, "1,1,一二三四", 1}});
  UserInfoManager& user = UserInfoManager::instance();
  user.userAgreementUrl = "http://127.0.0.1:8123/pages/agreement.html";
  user.privacyAgreementUrl = "";
  // This replaces the launcher set in SetUp, and the returned one is dropped on purpose:
  // m_oldLauncher still holds the original, which is what TearDown puts back.
  platform::SystemBrowser::SetLauncher([](const std::vector<std::string>&, std::string* error) {
    *error = "xdg-open: no such program";
    return false;
  });
  SettingView* view = ShowSettings();
  ASSERT_NE(view, nullptr);
  // Capturing starts after the view is open, so the lines counted below come from the two presses.
  engine::LogCapture log;
  ASSERT_TRUE(engine::PointerScript::Click(view->m_UserAgreementBtn.get()));
  Frame();
  ASSERT_TRUE(engine::PointerScript::Click(view->m_PrivacyAgreementBtn.get()));
  Frame();
  // The tips may come some frames after the presses. The result is not checked here, because if
  // the wait runs out the exact comparison of the list below fails anyway.
  RunUntil([&] { return notices.tips.size() >= 2; }, 1000);
  EXPECT_EQ(notices.tips, (std::vector<std::string>{AgreementLink::FailureTip(user.userAgreementUrl),
                                                    AgreementLink::FailureTip("")}));
  EXPECT_EQ(notices.tips[0], "无法打开浏览器，请在浏览器中访问：http://127.0.0.1:8123/pages/agreement.html");
  int aboutTheAddress = 0;
  // Only the first address contains this text. The empty second address gives a tip of its own but
  // cannot add to this count.
  for (const auto& line : log.lines()) aboutTheAddress += line.text.find("agreement.html") != std::string::npos;
  EXPECT_EQ(aboutTheAddress, 1) << "one log line for the failed opening";
}

TEST_F(SettingViewTest, LogoutPressedTwiceSignsOutOnceAndLoadsTheLoginSceneOnce) {
  // The half-second delay keeps the logout pending long enough for a second press on logout and a
  // press on back to fall inside it.
  sdk::TapTapControl::Get().SetTaskDelay(0.5f);
  ASSERT_TRUE(sdk::TapTapSdk::Get().Init(
      {"tsmr8k2q5v7x9c3b1n", "7d3f1a9c5e2b8f4d6a0c3e7b9f1d5a2c8e4b6f0a", "https://tds.tesmaru.invalid",
       sdk::TapTapConfig::Region::China}));
  sdk::TapTapControl::Get().SetCachedUser({"obj-1", "玩家", ""});
  ASSERT_TRUE(sdk::AntiAddictionKit::Get().Init({"tesmaru"}, nullptr, nullptr));
  sdk::AntiAddictionKit::Get().StartupWithTapTap("obj-1");
  // The player is signed in and in the game before the logout, so the empty user and the false
  // flag at the end are real changes.
  sdk::AntiAddictionKit::Get().EnterGame();
  StartScene({{1, "1,1,一二三四", 1}});
  UserInfoManager& user = UserInfoManager::instance();
  user.setUuid("uuid-1");
  SettingView* view = ShowSettings();
  engine::LogCapture log;

  ASSERT_TRUE(engine::PointerScript::Click(view->m_LogoutBtn.get()));
  Frame();
  EXPECT_TRUE(view->inLogoutState());
  // The fallback "x" tells a stored empty string from a missing key: the uuid is overwritten with
  // an empty text, not removed.
  EXPECT_EQ(prefs().GetString(PlayerPrefsConfig::kUuid, "x"), "");
  Seconds(0.2);
  // A new uuid is set between the presses, so that the second press has something to forget. It
  // does so although the logout it asks for is already running.
  user.setUuid("uuid-2");
  ASSERT_TRUE(engine::PointerScript::Click(view->m_LogoutBtn.get()));
  Frame();
  EXPECT_EQ(user.uuid(), "") << "every press forgets the uuid";
  ASSERT_TRUE(engine::PointerScript::Click(view->m_BackBtn.get()));
  Frame();
  EXPECT_TRUE(Shown(ViewType::SettingView)) << "back waits for the logout";
  EXPECT_TRUE(sdk::TapTapSdk::Get().loggedIn());
  EXPECT_EQ(Count("StartLoading"), 0);

  // With the 0.2 s above this makes 0.55 s since the first press, past the 0.5 s delay. The logout
  // has then completed and started the one scene load.
  Seconds(0.35);
  EXPECT_FALSE(sdk::TapTapSdk::Get().loggedIn());
  EXPECT_EQ(Count("StartLoading"), 1);
  EXPECT_TRUE(SceneLoadManager::instance().isLoadingScene());
  EXPECT_EQ(SceneLoadManager::instance().GetCurSceneName(), "Login");
  // The flag is released when the logout ends, not when the login scene has loaded; the load is
  // still running at this point.
  EXPECT_FALSE(view->inLogoutState());
  EXPECT_EQ(sdk::AntiAddictionKit::Get().currentUser(), "");
  EXPECT_FALSE(sdk::AntiAddictionKit::Get().inGame());
  EXPECT_FALSE(log.Contains("is runing")) << "no second scene load was tried";
}

TEST_F(SettingViewTest, AFailedTapTapLogoutStillEndsInTheLoginScene) {
  // The test above initialises the SDK, so this one relies on the base's TearDown having reset it.
  StartScene({{1, "1,1,一二三四", 1}});
  SettingView* view = ShowSettings();  // the TapTap SDK is not initialised: its logout faults
  ASSERT_TRUE(engine::PointerScript::Click(view->m_LogoutBtn.get()));
  Frame(2);
  // A logout that faults takes the same way out as one that succeeds: one change to Login, and the
  // logout state released so that the view does not stay stuck in it.
  EXPECT_EQ(Count("StartLoading"), 1);
  EXPECT_EQ(SceneLoadManager::instance().GetCurSceneName(), "Login");
  EXPECT_FALSE(view->inLogoutState());
}

}  // namespace
}  // namespace tesmaru::test
