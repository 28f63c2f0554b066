// The TapTap SDK and anti-addiction kit stand-ins in a headless engine: the authorisation
// window pressed through scripted pointer input, the cached user kept in the data folder,
// logout, and the kit's codes steered through its control surface.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/render/ScreenCapture.h"
#include "engine/ui/PointerScript.h"
#include "sdk/common/SdkRuntime.h"
#include "sdk/taptap/AntiAddictionControl.h"
#include "sdk/taptap/AntiAddictionKit.h"
#include "sdk/taptap/TapTapControl.h"
#include "sdk/taptap/TapTapSdk.h"
#include "tests/sdk/SdkTestFixture.h"

namespace sdk::testing {
namespace {

using ::testing::ElementsAre;

class TapTapSdkTest : public SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    ASSERT_TRUE(TapTapSdk::Get().Init(Config()));
  }
  // Shared by SetUp and Restart, so the restarted SDK runs under the same settings as the one that
  // wrote the file.
  static TapTapConfig Config() {
    return TapTapConfig{"tsmr8k2q5v7x9c3b1n", "7d3f1a9c5e2b8f4d6a0c3e7b9f1d5a2c8e4b6f0a",
                        "https://tds.tesmaru.invalid", TapTapConfig::Region::China};
  }
  TapTapSdk& tap() { return TapTapSdk::Get(); }
  // A new run on the same data folder: the SDK starts from its file.
  void Restart() {
    // Reset must leave the file in the data folder alone, or the cached user could not be found
    // again. An ASSERT in a helper only leaves the helper, so the calling test carries on after a
    // failed Init.
    tap().Reset();
    ASSERT_TRUE(tap().Init(Config()));
  }
  std::optional<TapUser> CurrentUser() {
    auto task = tap().GetCurrentUser();
    EXPECT_FALSE(task->isDone()) << "the task completes later, on the main thread";
    // 0.1 s is two frames: lround(0.1 / 0.05) = 2. A missing account still completes the task and
    // gives nullopt, while a fault fails the check below.
    Run(0.1);
    EXPECT_TRUE(task->IsCompleted());
    return task->result();
  }
  TapUser LoginPressing(const char* button) {
    auto task = tap().LoginWithTapTap();
    // The first frame brings the window up, so the click has an active object to hit. The second
    // lets the press end the task and close the window.
    Frame();
    EXPECT_TRUE(tap().loginWindowVisible());
    EXPECT_FALSE(task->isDone());
    EXPECT_TRUE(engine::PointerScript::ClickPath(std::string("TapTapOverlay/LoginWindow/") + button));
    Frame();
    EXPECT_TRUE(task->isDone());
    EXPECT_FALSE(tap().loginWindowVisible());
    return task->result();
  }
};

TEST_F(TapTapSdkTest, AuthorisingInTheWindowLogsInAndTheUserIsCachedForTheNextRun) {
  EXPECT_EQ(CurrentUser(), std::nullopt) << "no account on a fresh data folder";
  TapUser user = LoginPressing("AuthoriseBtn");
  EXPECT_EQ(user.objectId.size(), 24u);
  EXPECT_FALSE(user.Field("nickname").empty());
  EXPECT_EQ(user.Field("avatar"), "https://avatar.taptap-standin.invalid/" + user.objectId + ".png");

  const std::string file = dataDir + "/taptap-standin.json";
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type that stat also stores in st_mode. 0600 lets the owner alone read
  // and write the file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  Restart();
  auto cached = CurrentUser();
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->objectId, user.objectId);
  EXPECT_EQ(cached->nickname, user.nickname);
  EXPECT_FALSE(tap().loginWindowVisible()) << "a cached user needs no window";
}

TEST_F(TapTapSdkTest, CancellingTheWindowCancelsTheTaskAndLogsNobodyIn) {
  auto task = tap().LoginWithTapTap();
  Frame();
  // A cancelled task has no user to hand back, so this test clicks by itself and keeps the task to
  // look at its state.
  ASSERT_TRUE(engine::PointerScript::ClickPath("TapTapOverlay/LoginWindow/CancelBtn"));
  Frame();
  EXPECT_TRUE(task->IsCanceled());
  EXPECT_EQ(CurrentUser(), std::nullopt);
  EXPECT_EQ(Find("TapTapOverlay/LoginWindow"), nullptr);
}

TEST_F(TapTapSdkTest, LogoutForgetsTheUserButTheAccountKeepsItsObjectId) {
  TapUser first = LoginPressing("AuthoriseBtn");
  auto logout = tap().Logout();
  Run(0.1);
  ASSERT_TRUE(logout->IsCompleted());
  EXPECT_EQ(CurrentUser(), std::nullopt);
  // The check before the restart covers the running SDK, the one after it covers what was written
  // to the file.
  Restart();
  EXPECT_EQ(CurrentUser(), std::nullopt) << "the logout is kept";
  TapUser again = LoginPressing("AuthoriseBtn");
  EXPECT_EQ(again.objectId, first.objectId);
}

TEST_F(TapTapSdkTest, ControlSetsTheCachedUserAndAnswersTheWindow) {
  TapTapControl::Get().SetCachedUser(TapUser{"5f1c0ffee0ddba11deadbeef", "测试玩家", "https://a.invalid/1.png"});
  auto cached = CurrentUser();
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->nickname, "测试玩家");

  TapTapControl::Get().ClearCachedUser();
  // With the outcome set on the control, a login ends after a single frame and needs no click.
  TapTapControl::Get().SetLoginOutcome(TapLoginOutcome::Cancel);
  auto cancelled = tap().LoginWithTapTap();
  Frame();
  EXPECT_TRUE(cancelled->IsCanceled());
  TapTapControl::Get().SetLoginOutcome(TapLoginOutcome::Authorise);
  auto authorised = tap().LoginWithTapTap();
  Frame();
  ASSERT_TRUE(authorised->IsCompleted());
  EXPECT_EQ(authorised->result().objectId, "5f1c0ffee0ddba11deadbeef") << "the known account logs in again";
}

TEST_F(TapTapSdkTest, MisuseFailsTheTaskInsteadOfHanging) {
  auto first = tap().LoginWithTapTap();
  // No frame has run yet, so the first login is still waiting. The second is refused at once and
  // must not disturb it.
  auto second = tap().LoginWithTapTap();
  EXPECT_TRUE(second->IsFaulted()) << "one window at a time";
  EXPECT_FALSE(first->isDone());

  tap().Reset();
  // After Reset each call has to return a task that has already faulted; no frame is stepped here
  // to finish it.
  EXPECT_TRUE(tap().GetCurrentUser()->IsFaulted());
  EXPECT_TRUE(tap().LoginWithTapTap()->IsFaulted());
  EXPECT_TRUE(tap().Logout()->IsFaulted());
  EXPECT_FALSE(tap().Init(TapTapConfig{"", "token", "", TapTapConfig::Region::China}));
  EXPECT_FALSE(tap().Init(TapTapConfig{"id", "token", "ftp://x", TapTapConfig::Region::China}));
}

TEST_F(TapTapSdkTest, AntiAddictionCodesComeFromTheControlAfterTheCall) {
  // Both callbacks append to these vectors by reference, so the sizes below count deliveries over
  // the whole test.
  std::vector<AntiAddictionResult> results;
  std::vector<std::string> failures;
  AntiAddictionKit& kit = AntiAddictionKit::Get();
  ASSERT_TRUE(kit.Init(AntiAddictionConfig{"tsmr8k2q5v7x9c3b1n"},
                       [&](const AntiAddictionResult& r) { results.push_back(r); },
                       [&](const std::string& text) { failures.push_back(text); }));
  kit.StartupWithTapTap("5f1c0ffee0ddba11deadbeef");
  EXPECT_TRUE(results.empty()) << "the answer comes on the next frame";
  Frame();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].code, 500);

  AntiAddictionControl::Get().QueueCodes({9002, 1030, 1095});
  // Three queued codes meet four startups: 9002, 1030 and 1095 are used in order, and the fourth
  // call finds the queue empty. With the earlier result that makes five.
  for (int i = 0; i < 4; ++i) {
    kit.StartupWithTapTap("5f1c0ffee0ddba11deadbeef");
    Frame();
  }
  ASSERT_EQ(results.size(), 5u);
  EXPECT_EQ(results[1].code, 9002);
  EXPECT_EQ(results[2].code, 1030);
  EXPECT_NE(results[2].description().find("健康保护时段"), std::string::npos) << results[2].description();
  EXPECT_EQ(results[3].code, 1095);
  EXPECT_EQ(results[4].code, 500) << "back to the default once the queue is used";

  kit.EnterGame();
  EXPECT_TRUE(kit.inGame());
  kit.Logout();
  EXPECT_FALSE(kit.inGame());
  EXPECT_TRUE(kit.currentUser().empty());

  kit.StartupWithTapTap("");
  Frame();
  EXPECT_EQ(failures.size(), 1u) << "an empty identifier is a failure, not a result";
  EXPECT_EQ(results.size(), 5u);
}

TEST_F(TapTapSdkTest, SettingsSteerTheLoginAndTheKit) {
  std::string error;
  ASSERT_TRUE(StandinSdks::ApplySettings(nlohmann::json::parse(R"({
      "taptap": {"cachedUser": {"objectId": "abc123", "nickname": "机器人"}, "loginOutcome": "authorise"},
      "antiAddiction": {"code": 1095, "nextCodes": [9002]}})"),
                                         error))
      << error;
  auto cached = CurrentUser();
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->objectId, "abc123");
  // TakeCode uses up what it returns, so the order matters: the single entry of nextCodes first,
  // then the standing code.
  EXPECT_EQ(AntiAddictionControl::Get().TakeCode(), 9002);
  EXPECT_EQ(AntiAddictionControl::Get().TakeCode(), 1095);

  EXPECT_FALSE(StandinSdks::ApplySettings(nlohmann::json::parse(R"({"taptap": {"cachedUser": {"nickname": "x"}}})"),
                                          error));
  EXPECT_FALSE(
      StandinSdks::ApplySettings(nlohmann::json::parse(R"({"taptap": {"loginOutcome": "accept"}})"), error));
  EXPECT_EQ(CurrentUser()->objectId, "abc123") << "refused settings change nothing";
}

TEST_F(TapTapSdkTest, LoginWindowScreenshot) {
  auto task = tap().LoginWithTapTap();
  // The picture is written outside dataDir, so TearDown does not delete it. Its existence is
  // checked only after one more frame.
  const std::string shot = std::string(TESMARU_BINARY_DIR) + "/sdk-taptap-login.png";
  Frame();
  ASSERT_TRUE(engine::ScreenCapture::CaptureScreenshot(shot));
  Frame();
  EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
}  // namespace sdk::testing
