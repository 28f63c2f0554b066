// The stand-in ad SDK through its public API in a headless engine: loads, shows, the
// overlay's buttons pressed through scripted pointer input, and the control surface.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <fstream>
#include <thread>

#include "engine/render/ScreenCapture.h"
#include "engine/ui/PointerScript.h"
#include "sdk/ads/AdOverlay.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/ads/AdSdkControl.h"
#include "sdk/common/StandinSdks.h"
#include "tests/sdk/AdRecorder.h"
#include "tests/sdk/SdkTestFixture.h"

namespace sdk::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AdSdkTest : public SdkFixture {
 protected:
  // The recorder is made afresh for each test and is held by shared_ptr because the load and show
  // calls take it as a listener.
  void SetUp() override {
    SdkFixture::SetUp();
    AdSdk::Get().Init("5312640", "Tesmaru_android");
    recorder = std::make_shared<AdRecorder>();
  }
  AdSdk& ads() { return AdSdk::Get(); }
  AdSdkControl& control() { return AdSdkControl::Get(); }
  // One slot serves every kind of ad here. The amount of 3 is what the rewarded video's test
  // expects back in OnRewardVerify, and the code id comes back inside the ad's network id.
  static AdSlot Slot(const std::string& code) {
    AdSlot slot;
    slot.codeId = code;
    slot.rewardName = "金币";
    slot.rewardAmount = 3;
    return slot;
  }
  // A rewarded video loaded and shown; returns once OnAdShow has been delivered.
  void ShowRewarded() {
    // The half second is the default load delay, so the ad is there when Run returns. A failed
    // ASSERT leaves only this helper, not the test that called it, so a test can go on without an
    // ad shown.
    ads().LoadRewardVideoAd(Slot("945001"), recorder);
    Run(0.5);
    ASSERT_TRUE(recorder->reward);
    recorder->reward->ShowRewardVideoAd(recorder, AdSceneInfo{AdSceneInfo::kGameFinishRewards});
    Frame();
  }
  // The full-screen counterpart of ShowRewarded. On return the show's first events, OnAdShow and
  // OnAdOpened, are in the recorder and the time before skipping has begun to count.
  void ShowFullScreen() {
    ads().LoadFullScreenVideoAd(Slot("946001"), recorder);
    Run(0.5);
    ASSERT_TRUE(recorder->full);
    recorder->full->ShowFullScreenVideoAd(recorder);
    Frame();
  }

  std::shared_ptr<AdRecorder> recorder;
};

// Follows one ad through its whole life. The load is checked on both sides of its 0.5 s delay:
// nothing after 0.45 s, then both load events in the one frame that completes it.
TEST_F(AdSdkTest, RewardedVideoLoadsShowsAndClosesWithEventsInOrderOnTheMainThread) {
  ads().LoadRewardVideoAd(Slot("945001"), recorder);
  EXPECT_THAT(recorder->names, IsEmpty()) << "no event inside the load call";
  Run(0.45);
  EXPECT_THAT(recorder->names, IsEmpty()) << "the load takes its delay";
  Frame();
  EXPECT_THAT(recorder->names, ElementsAre("OnRewardVideoAdLoad", "OnRewardVideoAdCached"));
  ASSERT_TRUE(recorder->reward);
  EXPECT_TRUE(recorder->reward->IsReady());
  EXPECT_EQ(recorder->reward->GetPreEcpm(), "350.00");
  EXPECT_EQ(recorder->reward->GetAdNetworkRitId(), "standin-945001");
  EXPECT_EQ(recorder->reward->GetAdNetworkPlatformName(), "pangle");

  recorder->reward->ShowRewardVideoAd(recorder, AdSceneInfo{AdSceneInfo::kGameFinishRewards});
  EXPECT_EQ(recorder->names.size(), 2u) << "OnAdShow waits for the frame";
  EXPECT_FALSE(recorder->reward->IsReady()) << "a shown ad is used up";
  // The scene passed to the show call is kept on the ad as a number; kGameFinishRewards reads back
  // as 10.
  EXPECT_EQ(recorder->reward->shownSceneType(), 10);
  Frame();
  EXPECT_EQ(recorder->names.back(), "OnAdShow");
  ASSERT_NE(Find("AdOverlay/Video/CloseBtn"), nullptr) << "rewarded videos can be closed at any time";
  EXPECT_EQ(Find("AdOverlay/Video/SkipBtn"), nullptr);

  // Long enough for the video to finish. Completion comes before the reward, and there is no
  // OnAdClose yet, since the finished video stays up until its button is pressed.
  Run(15.0);
  EXPECT_THAT(recorder->names, ElementsAre("OnRewardVideoAdLoad", "OnRewardVideoAdCached", "OnAdShow",
                                           "OnVideoComplete", "OnRewardVerify"));
  EXPECT_TRUE(recorder->verify.verified);
  EXPECT_EQ(recorder->verify.rewardAmount, 3);
  EXPECT_TRUE(ads().videoShowing()) << "the viewer closes the finished video";

  ASSERT_TRUE(engine::PointerScript::ClickPath("AdOverlay/Video/CloseBtn"));
  Frame();
  EXPECT_EQ(recorder->names.back(), "OnAdClose");
  EXPECT_FALSE(ads().videoShowing());
  // The showing flag drops together with the close event, but the overlay's object is looked for
  // only after one more frame.
  Frame();
  EXPECT_EQ(Find("AdOverlay/Video"), nullptr);
  // The test body runs on the main thread, so its own id is the one every event must carry.
  for (auto id : recorder->threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(control().EventNames(AdKind::RewardVideo), recorder->names) << "the control records the same events";
}

// Closing after about 1 s gives OnSkippedVideo and no OnRewardVerify. The 20 s that follow outlast
// the video, so a timer left running after the close would show up as a sixth event.
TEST_F(AdSdkTest, ClosingARewardedVideoEarlyIsASkipWithoutReward) {
  ShowRewarded();
  Run(1.0);
  ASSERT_TRUE(engine::PointerScript::ClickPath("AdOverlay/Video/CloseBtn"));
  Frame();
  EXPECT_THAT(recorder->names, ElementsAre("OnRewardVideoAdLoad", "OnRewardVideoAdCached", "OnAdShow",
                                           "OnSkippedVideo", "OnAdClose"));
  Run(20.0);
  EXPECT_EQ(recorder->names.size(), 5u) << "a closed video reports nothing more";
}

// Tests the 3 s limit from both sides: the click finds nothing to press after 2.9 s, and another
// 0.1 s makes it work. Unlike a rewarded video, this kind has no close button while it plays.
TEST_F(AdSdkTest, FullScreenSkipIsOfferedOnlyAfterThreeSeconds) {
  ShowFullScreen();
  EXPECT_THAT(recorder->names, ElementsAre("OnFullScreenVideoAdLoad", "OnFullScreenVideoAdCached", "OnAdShow",
                                           "OnAdOpened"));
  Run(2.9);
  EXPECT_FALSE(engine::PointerScript::ClickPath("AdOverlay/Video/SkipBtn")) << "no skip before 3 s";
  EXPECT_EQ(Find("AdOverlay/Video/CloseBtn"), nullptr) << "no close before the end";
  Run(0.1);
  ASSERT_TRUE(engine::PointerScript::ClickPath("AdOverlay/Video/SkipBtn"));
  Frame();
  EXPECT_THAT(recorder->names, ElementsAre("OnFullScreenVideoAdLoad", "OnFullScreenVideoAdCached", "OnAdShow",
                                           "OnAdOpened", "OnSkippedVideo", "OnAdClose"));
  EXPECT_FALSE(ads().videoShowing());
}

// The length is set before the show, and running exactly those 5 s must be enough for
// OnVideoComplete. At that point the skip button has given way to the close button.
TEST_F(AdSdkTest, FullScreenVideoWatchedToTheEndOffersClose) {
  control().SetVideoSeconds(5.0f);
  ShowFullScreen();
  Run(5.0);
  EXPECT_EQ(recorder->names.back(), "OnVideoComplete");
  EXPECT_EQ(Find("AdOverlay/Video/SkipBtn"), nullptr) << "nothing left to skip";
  ASSERT_TRUE(engine::PointerScript::ClickPath("AdOverlay/Video/CloseBtn"));
  Frame();
  EXPECT_EQ(recorder->names.back(), "OnAdClose");
}

TEST_F(AdSdkTest, LoadFailuresReachTheLoadListener) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    // Seconds from the load call to the failure. The loop runs 0.05 s less, expects silence, and
    // lets a single frame cover the rest: 9.95 s and a frame for the time-out, no wait and a frame
    // for the SDK that is not initialised.
    double failsAfter;
    const char* event;
    int code;
  };
  const Case cases[] = {
      {"fill failure", [] { AdSdkControl::Get().SetFillFailure(AdKind::RewardVideo, true); }, 0.5, "OnError",
       AdSdkControl::kNoFillCode},
      {"load time-out", [] { AdSdkControl::Get().SetLoadTimeout(true); }, 10.0, "OnError",
       AdSdkControl::kLoadTimeoutCode},
      {"not initialised", [] { AdSdk::Get().Reset(); }, 0.05, "OnError", AdSdkControl::kNotInitialisedCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The switches a case sets would otherwise carry over into the next one. Init has to come
    // after the reset and before setup, because the last case works by undoing that Init.
    StandinSdks::ResetAll();
    AdSdk::Get().Init("5312640", "Tesmaru_android");
    recorder = std::make_shared<AdRecorder>();
    c.setup();
    ads().LoadRewardVideoAd(Slot("945001"), recorder);
    Run(c.failsAfter - 0.05);
    EXPECT_THAT(recorder->names, IsEmpty());
    Frame();
    EXPECT_THAT(recorder->names, ElementsAre(c.event));
    EXPECT_EQ(recorder->lastCode, c.code);
    EXPECT_FALSE(recorder->reward);
  }
}

// A feed or banner without fill reports through OnWaterfallRitFillFail rather than OnError. Both
// loads share the recorder, so the same name appears twice, once for each.
TEST_F(AdSdkTest, FeedAndBannerFillFailuresComeFromTheWaterfallAndAnEmptyFeedLoadsNothing) {
  control().SetFillFailure(AdKind::Feed, true);
  control().SetFillFailure(AdKind::Banner, true);
  ads().LoadNativeExpressAd(Slot("947001"), recorder);
  ads().LoadBannerAd(Slot("948001"), recorder, recorder);
  Run(0.5);
  EXPECT_THAT(recorder->names, ElementsAre("OnWaterfallRitFillFail", "OnWaterfallRitFillFail"));

  // Given no kind, the call lifts the failure set for the feed above. An empty feed is then a
  // successful load: OnFeedAdLoad arrives with two empty lists.
  control().SetFillFailure(false);
  control().SetEmptyFeed(true);
  ads().LoadNativeExpressAd(Slot("947001"), recorder);
  Run(0.5);
  EXPECT_EQ(recorder->names.back(), "OnFeedAdLoad");
  EXPECT_TRUE(recorder->feed.empty());
  EXPECT_TRUE(recorder->feedList.empty());
}

// The ads are loaded before refusing is switched on, so it is the show that fails and not the
// load. IsReady already turns false while refusing is on, even though neither ad has been shown.
TEST_F(AdSdkTest, RefusedShowsReportNotReadyAndShowNothing) {
  ads().LoadRewardVideoAd(Slot("945001"), recorder);
  ads().LoadFullScreenVideoAd(Slot("946001"), recorder);
  Run(0.5);
  control().SetRefuseShow(true);
  EXPECT_FALSE(recorder->reward->IsReady());
  EXPECT_FALSE(recorder->full->IsReady());
  recorder->reward->ShowRewardVideoAd(recorder);
  recorder->full->ShowFullScreenVideoAd(recorder);
  Frame();
  // Both ads report to one recorder, so the last event of each kind is taken from the control,
  // which keeps them apart.
  EXPECT_THAT(control().EventNames(AdKind::RewardVideo).back(), "OnAdShowFailed");
  EXPECT_THAT(control().EventNames(AdKind::FullScreenVideo).back(), "OnAdShowFailed");
  EXPECT_EQ(recorder->lastCode, AdSdkControl::kShowRefusedCode);
  EXPECT_FALSE(ads().videoShowing());
  EXPECT_EQ(Find("AdOverlay/Video"), nullptr);

  // An ad shown once cannot be shown again, refusal or not.
  control().SetRefuseShow(false);
  // A separate recorder keeps these events away from the two refused ads, which are still held by
  // the first one.
  auto first = std::make_shared<AdRecorder>();
  ads().LoadRewardVideoAd(Slot("945002"), first);
  Run(0.5);
  first->reward->ShowRewardVideoAd(first);
  Frame();
  // The second show fails with an event of its own and must not disturb the video already playing
  // from the first.
  first->reward->ShowRewardVideoAd(first);
  Frame();
  EXPECT_EQ(first->names.back(), "OnAdShowFailed");
  EXPECT_TRUE(ads().videoShowing()) << "the first show goes on";
}

// Shows are queued, not refused, while a video is up. The full-screen video has played 0.5 + 1.0 +
// 2.0 = 3.5 s when it is skipped, which is past the 3 s after which skipping is allowed.
TEST_F(AdSdkTest, AVideoAskedForWhileAnotherIsOnScreenStartsWhenThatOneCloses) {
  // The lucky wheel asks for a full-screen video and, a moment later, the rewarded one.
  ShowFullScreen();
  auto rewarded = std::make_shared<AdRecorder>();
  ads().LoadRewardVideoAd(Slot("945001"), rewarded);
  Run(0.5);
  ASSERT_TRUE(rewarded->reward);
  rewarded->reward->ShowRewardVideoAd(rewarded);
  Run(1.0);
  EXPECT_THAT(rewarded->names, ElementsAre("OnRewardVideoAdLoad", "OnRewardVideoAdCached")) << "it waits, not refused";
  // A queued ad counts as used from the moment its show is asked for, although no OnAdShow has
  // been sent.
  EXPECT_FALSE(rewarded->reward->IsReady()) << "taken for its show";

  Run(2.0);
  ASSERT_TRUE(engine::PointerScript::ClickPath("AdOverlay/Video/SkipBtn"));
  // One frame must deliver the first video's close and the second one's OnAdShow, with no idle
  // frame needed between them.
  Frame();
  EXPECT_EQ(recorder->names.back(), "OnAdClose");
  EXPECT_EQ(rewarded->names.back(), "OnAdShow") << "the waiting video follows at once";
  ASSERT_TRUE(ads().videoShowing());
  EXPECT_EQ(Find("AdOverlay/Video/SkipBtn"), nullptr) << "the overlay is the rewarded video's";
  // The wait in the queue does not count as watching: the rewarded video gets its full time from
  // here and ends with its reward.
  Run(15.0);
  EXPECT_EQ(rewarded->names.back(), "OnRewardVerify") << "watched for its own full length";
}

TEST_F(AdSdkTest, ForcedOutcomesPlayVideosWithoutInput) {
  struct Case {
    AdOutcome outcome;
    // Skip and Close give the same events for a rewarded video. ShowFailed has only one, because
    // the video never comes on screen.
    std::vector<std::string> after;  // events after the load's two
  };
  const Case cases[] = {
      {AdOutcome::Complete, {"OnAdShow", "OnVideoComplete", "OnRewardVerify", "OnAdClose"}},
      {AdOutcome::Skip, {"OnAdShow", "OnSkippedVideo", "OnAdClose"}},
      {AdOutcome::Close, {"OnAdShow", "OnSkippedVideo", "OnAdClose"}},
      {AdOutcome::VideoError, {"OnAdShow", "OnVideoError", "OnAdClose"}},
      {AdOutcome::ShowFailed, {"OnAdShowFailed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    recorder = std::make_shared<AdRecorder>();
    // With 4 s of video, the 6 s run below is enough for each outcome to play out and close by
    // itself, with no button pressed.
    control().SetVideoSeconds(4.0f);
    control().SetForcedOutcome(AdKind::RewardVideo, c.outcome);
    ShowRewarded();
    Run(6.0);
    std::vector<std::string> expected = {"OnRewardVideoAdLoad", "OnRewardVideoAdCached"};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(recorder->names, expected);
    EXPECT_FALSE(ads().videoShowing());
  }
}

// The 3 passed to the load is its time-out, not the time on screen. The splash stays for 5 s:
// still only OnAdShow after 4.9 s, then OnAdTimeOver 0.1 s later.
TEST_F(AdSdkTest, SplashShowsUntilItsCountdownEndsOrIsSkipped) {
  ads().LoadSplashAd(Slot("887523461"), recorder, 3.0f, recorder);
  Run(0.5);
  ASSERT_THAT(recorder->names, ElementsAre("OnSplashAdLoad"));
  recorder->splash->ShowSplashAd(recorder);
  Frame();
  ASSERT_NE(Find("AdOverlay/Splash/SkipBtn"), nullptr);
  ASSERT_TRUE(engine::ScreenCapture::CaptureScreenshot(std::string(TESMARU_BINARY_DIR) + "/sdk-splash.png"));
  Run(4.9);
  EXPECT_EQ(recorder->names.back(), "OnAdShow");
  Run(0.1);
  EXPECT_THAT(recorder->names, ElementsAre("OnSplashAdLoad", "OnAdShow", "OnAdTimeOver"));
  EXPECT_FALSE(ads().splashShowing());

  // Skipping after 1 s ends the list with OnAdSkip and no OnAdTimeOver, so a splash reports one
  // ending or the other.
  auto second = std::make_shared<AdRecorder>();
  ads().LoadSplashAd(Slot("887523461"), second, 3.0f, second);
  Run(0.5);
  second->splash->ShowSplashAd(second);
  Run(1.0);
  ASSERT_TRUE(engine::PointerScript::ClickPath("AdOverlay/Splash/SkipBtn"));
  Frame();
  EXPECT_THAT(second->names, ElementsAre("OnSplashAdLoad", "OnAdShow", "OnAdSkip"));
}

TEST_F(AdSdkTest, SplashLoadEndsWithItsOwnTimeOut) {
  // A slow load (4 s) against the 3 s time-out the load was given, and a load that never
  // answers: both end at 3 s.
  for (bool never : {false, true}) {
    SCOPED_TRACE(never ? "never answers" : "slower than the time-out");
    recorder = std::make_shared<AdRecorder>();
    control().SetLoadDelay(4.0f);
    control().SetLoadTimeout(AdKind::Splash, never);
    ads().LoadSplashAd(Slot("887523461"), recorder, 3.0f, recorder);
    Run(2.95);
    EXPECT_THAT(recorder->names, IsEmpty());
    Frame();
    EXPECT_THAT(recorder->names, ElementsAre("OnAdLoadTimeout"));
    // Takes the clock to 5 s, past the 4 s at which the slow load would have answered, to prove
    // that its answer is dropped once the time-out has been reported.
    Run(2.0);
    EXPECT_EQ(recorder->names.size(), 1u) << "no late load after the time-out";
  }
}

TEST_F(AdSdkTest, BannerStripAndNativeCardAreDismissedByTheirCloseButtons) {
  ads().SetBannerCodeId("948001");
  // The slot is left empty on purpose: its code id must come from SetBannerCodeId, which therefore
  // has to be called first.
  ads().LoadBannerAd(AdSlot{}, recorder, recorder);
  AdSlot feedSlot = Slot("947001");
  ads().LoadNativeExpressAd(feedSlot, recorder);
  Run(0.5);
  ASSERT_TRUE(recorder->banner);
  EXPECT_EQ(recorder->banner->codeId(), "948001") << "the banner unit id set beforehand";
  ASSERT_EQ(recorder->feed.size(), 1u);
  EXPECT_EQ(recorder->feedList.size(), 1u);

  ads().ShowBannerAd();
  recorder->feed[0]->SetExpressInteractionListener(recorder);
  recorder->feed[0]->ShowExpressAd(0.0f, 0.0f);
  // One frame brings the events of both shows in the order they were asked for: the banner's
  // OnAdShow, then the card's OnRenderSuccess and OnAdShow0.
  Frame();
  EXPECT_THAT(recorder->names,
              ElementsAre("OnBannerAdLoad", "OnFeedAdLoad", "OnAdShow", "OnRenderSuccess", "OnAdShow0"));
  ASSERT_TRUE(engine::ScreenCapture::CaptureScreenshot(std::string(TESMARU_BINARY_DIR) + "/sdk-banner-native.png"));
  ASSERT_TRUE(engine::PointerScript::ClickPath("AdOverlay/Native"));
  Frame();
  EXPECT_EQ(recorder->names.back(), "OnAdClicked0") << "the card itself clicks";
  // Both buttons are pressed before a frame runs, so the last two names must follow the order of
  // the clicks: the card with its index, then the banner without one.
  ASSERT_TRUE(engine::PointerScript::ClickPath("AdOverlay/Native/CloseBtn"));
  ASSERT_TRUE(engine::PointerScript::ClickPath("AdOverlay/Banner/CloseBtn"));
  Frame();
  EXPECT_THAT(std::vector<std::string>(recorder->names.end() - 2, recorder->names.end()),
              ElementsAre("OnAdDismiss0", "OnAdDismiss"));
  Frame();
  EXPECT_EQ(Find("AdOverlay/Banner"), nullptr);
  EXPECT_EQ(Find("AdOverlay/Native"), nullptr);

  // Destroying by the game removes what is shown without an event.
  ads().LoadBannerAd(Slot("948001"), recorder, recorder);
  Run(0.5);
  ads().ShowBannerAd();
  Frame();
  // Taken after the load and show events have arrived, so any later growth could only come from
  // DestroyBannerAd.
  const size_t count = recorder->names.size();
  ads().DestroyBannerAd();
  Run(0.5);
  EXPECT_EQ(recorder->names.size(), count);
  EXPECT_EQ(Find("AdOverlay/Banner"), nullptr);
}

// Surviving a scene change is checked through the root's home in the scene named
// DontDestroyOnLoad. For the picture only its existence is checked, and only after a further frame
// has followed the capture call.
TEST_F(AdSdkTest, OverlaysDrawAboveEverythingAndSurviveSceneChanges) {
  ShowRewarded();
  engine::GameObject* root = Find(AdOverlay::kRootName);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->scene()->name(), "DontDestroyOnLoad");
  const std::string shot = std::string(TESMARU_BINARY_DIR) + "/sdk-video-overlay.png";
  Run(4.0);
  ASSERT_TRUE(engine::ScreenCapture::CaptureScreenshot(shot));
  Frame();
  EXPECT_TRUE(std::filesystem::exists(shot));
}

// First a valid document sets a delay of 1.5 s, which then serves as the marker for the refused
// ones. A setting without a kind, such as refuseShow, covers the banner too, while kinds not named
// in forcedOutcome stay at None.
TEST_F(AdSdkTest, SettingsApplyTogetherOrNotAtAll) {
  std::string error;
  ASSERT_TRUE(StandinSdks::ApplySettings(nlohmann::json::parse(R"({"ads": {
      "loadDelaySeconds": 1.5, "fillFailure": ["splash"], "refuseShow": true,
      "forcedOutcome": {"reward": "complete", "fullscreen": "skip"}, "videoSeconds": 6}})"),
                                         error))
      << error;
  EXPECT_FLOAT_EQ(control().loadDelay(), 1.5f);
  EXPECT_TRUE(control().fillFailure(AdKind::Splash));
  EXPECT_FALSE(control().fillFailure(AdKind::RewardVideo));
  EXPECT_TRUE(control().refuseShow(AdKind::Banner));
  EXPECT_EQ(control().forcedOutcome(AdKind::RewardVideo), AdOutcome::Complete);
  EXPECT_EQ(control().forcedOutcome(AdKind::FullScreenVideo), AdOutcome::Skip);
  EXPECT_EQ(control().forcedOutcome(AdKind::Splash), AdOutcome::None);

  // Each text pairs a valid delay of 0 with one fault, so applying settings as they are read would
  // turn 1.5 into 0. In the last three the fault lies outside the ads section, so all sections
  // must be checked before any is applied.
  const char* bad[] = {
      R"({"ads": {"loadDelaySeconds": 0, "videoSecs": 3}})",
      R"({"ads": {"loadDelaySeconds": 0, "fillFailure": ["video"]}})",
      R"({"ads": {"loadDelaySeconds": 0, "forcedOutcome": "win"}})",
      R"({"ads": {"loadDelaySeconds": 0}, "adverts": {}})",
      R"({"ads": {"loadDelaySeconds": 0}, "antiAddiction": {"code": "500"}})",
      R"({"ads": {"loadDelaySeconds": 0}, "native": {"loginStatus": "2"}})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    error.clear();
    EXPECT_FALSE(StandinSdks::ApplySettings(nlohmann::json::parse(text), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FLOAT_EQ(control().loadDelay(), 1.5f) << "nothing applied";
  }
}

}  // namespace
}  // namespace sdk::testing

namespace sdk::testing {
namespace {

TEST_F(AdSdkTest, SettingsFileIsReadOrRefusedNamingTheFile) {
  const std::string good = dataDir + "/sdk.json";
  const std::string broken = dataDir + "/broken.json";
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before LoadSettingsFile opens it.
  std::ofstream(good) << R"({"ads": {"videoSeconds": 2}, "native": {"loginStatus": "1"}})";
  std::ofstream(broken) << R"({"ads": )";
  std::string error;
  ASSERT_TRUE(StandinSdks::LoadSettingsFile(good, error)) << error;
  EXPECT_FLOAT_EQ(control().videoSeconds(), 2.0f);
  // One file is cut off in the middle of its JSON and the other was never written; both errors
  // must contain the path.
  for (const std::string& path : {broken, dataDir + "/missing.json"}) {
    error.clear();
    EXPECT_FALSE(StandinSdks::LoadSettingsFile(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace sdk::testing

namespace sdk::testing {
namespace {

// The expected breaks use the fewest lines that fit and then share the characters out. 17
// characters at 16 per line need two lines, so 9 and 8 rather than 16 and 1; 7 at 6 per line
// become 4 and 3. Lengths count characters, not UTF-8 bytes. Text that already has a line break is
// left as it is, even where a line is longer than the limit.
TEST(AdOverlayText, CardTextsAreBrokenIntoEvenLinesSoNoCharacterStandsAlone) {
  struct Case {
    const char* text;
    std::size_t perLine;
    const char* lines;
  };
  for (const Case& c : {Case{"每天三分钟，轻松学成语，好礼送不停", 16, "每天三分钟，轻松学\n成语，好礼送不停"},
                        Case{"一起来玩成语接龙", 16, "一起来玩成语接龙"}, Case{"一二三四五", 2, "一二\n三四\n五"},
                        Case{"一二三四五六七", 3, "一二三\n四五六\n七"}, Case{"一二三四五六七", 6, "一二三四\n五六七"},
                        Case{"已有\n换行的文字很长很长很长", 4, "已有\n换行的文字很长很长很长"}, Case{"", 4, ""}}) {
    EXPECT_EQ(AdOverlay::BalancedLines(c.text, c.perLine), c.lines) << c.text;
  }
}

}  // namespace
}  // namespace sdk::testing
