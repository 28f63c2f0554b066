// The ad orchestrator over the real ad-unit managers and the stand-in ad SDK: one outcome
// per rewarded or full-screen request, the refills, the readiness flags, the SDK switch,
// and the full-screen placement rule with the orchestrator as its player.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/util/Utility.h"
#include "engine/core/Log.h"
#include "engine/ui/PointerScript.h"
#include "tests/client/AdTestFixture.h"

namespace tesmaru::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using sdk::AdKind;
using sdk::AdOutcome;

// The tests ask the orchestrator for ads directly, through dispatched messages or through the
// placement rule, let time pass with Run or Frame, and then compare two records. log.lines holds
// messages, tips and callback runs in the order they happened, while control().events() holds what
// the ad SDK reported. The readiness flags, ids and counters in user(), the switch in Config and
// the forced outcomes in control() are shared state, so tests that loop over cases set or clear
// what a row depends on before acting. Checks made before time passes show what happens inside the
// call itself; those made afterwards show what arrives later.
class PangleAdManagerTest : public AdFixture {
 protected:
  // A callback that writes "callback <outcome> '<message>'" into the message log, so its
  // place among the messages shows.
  PangleVideoCallBack Callback(std::vector<std::string>* calls = nullptr) {
    // The vector is held by pointer, so it has to outlive the request. The log line gets the
    // "callback " prefix, while the vector gets only the outcome, for example "ACT_CLOSE ''".
    return [this, calls](AdCompleteType type, const std::string& message) {
      std::string line = std::string(AdCompleteTypeName(type)) + " '" + message + "'";
      log.lines.push_back("callback " + line);
      if (calls) calls->push_back(line);
    };
  }
};

// With the switch off, a rewarded or full-screen request must still answer its caller, because a
// caller left waiting would never carry on. The other kinds are asked for without a callback here
// and only leave a log line.
TEST_F(PangleAdManagerTest, BeforeTheSdkIsSetUpCallersHearCloseAtOnceAndOnlyPreloadedShowsGoAhead) {
  Config::isPangleInit = false;
  engine::LogCapture capture;
  std::vector<std::string> calls;
  ads->PlayAdByType(PangleAdType::PAT_REWARDAD, Callback(&calls), "945001");
  EXPECT_THAT(calls, ElementsAre("ACT_CLOSE ''")) << "answered inside the call";
  ads->PlayAdByType(PangleAdType::PAT_FULLSCREEN, Callback(&calls), "946001");
  ads->PlayAdByType(PangleAdType::PAT_FULLSCREEN_DIRECTSHOW, Callback(&calls), "946001");
  for (PangleAdType type : {PangleAdType::PAT_BANNER, PangleAdType::PAT_SPLASH, PangleAdType::PAT_NATIVE,
                            PangleAdType::PAT_FULLSCREEN_PRELOAD}) {
    ads->PlayAdByType(type, nullptr, "948001");
  }
  EXPECT_THAT(calls, ElementsAre("ACT_CLOSE ''", "ACT_CLOSE ''", "ACT_CLOSE ''"));
  // One line per refused call: one rewarded, two full-screen and four of other kinds, 1 + 2 + 4 =
  // 7.
  EXPECT_EQ(capture.Count("Not init pangle sdk"), 7);
  // A refused request does not record its ad id, although "945001" and others were passed in.
  EXPECT_EQ(ads->lastRewardId(), "");
  Run(1.0);
  EXPECT_THAT(control().events(), IsEmpty());

  // The switch is still off here, yet the banner loads and shows, since this entry point does not
  // go through the check in PlayAdByType.
  ads->TryPlayPreLoadAd(PangleAdType::PAT_BANNER, "948001");
  Run(0.6);
  EXPECT_EQ(Count(AdKind::Banner, "OnAdShow"), 1) << "the preloaded-ad path does not look at the switch";
}

// Every rewarded or full-screen request ends in exactly one call of its callback, with the
// first outcome; the managers' tips say why a failure failed.
struct OutcomeCase {
  const char* name;
  PangleAdType type;
  // Run after the SDK has been reset and set up again, so that what it forces is still in effect
  // when the request is made.
  std::function<void(sdk::AdSdkControl&)> setup;
  const char* outcome;
  // The end messages expected in the log, without their message name. There can be more of them
  // than callback runs, because a video that breaks off reports its failure and then its closing.
  std::vector<std::string> endMessages;
  std::vector<std::string> tips;
};

TEST_F(PangleAdManagerTest, EveryRequestEndsInOneCallWithTheFirstOutcome) {
  const std::string busy = "tip 当前广告繁忙请稍后再试";
  const std::string loadFirst = "tip 请先加载广告或等广告加载完成";
  const auto forced = [](AdKind kind, AdOutcome outcome) {
    // The inner lambda copies kind and outcome, as it is called long after forced has returned.
    return [=](sdk::AdSdkControl& c) { c.SetForcedOutcome(kind, outcome); };
  };
  // The two rows for a video that breaks off are the ones that prove "first outcome wins": the
  // messages are ACT_FAILED and then ACT_CLOSE, but the callback is used up by the first and never
  // hears the second.
  const OutcomeCase cases[] = {
      {"rewarded watched to the end, then closed", PangleAdType::PAT_REWARDAD,
       forced(AdKind::RewardVideo, AdOutcome::Complete), "ACT_COMPLETE ''", {"ACT_COMPLETE ''"}, {}},
      {"rewarded closed before its end", PangleAdType::PAT_REWARDAD, forced(AdKind::RewardVideo, AdOutcome::Skip),
       "ACT_CLOSE ''", {"ACT_CLOSE ''"}, {}},
      {"rewarded video breaks off", PangleAdType::PAT_REWARDAD, forced(AdKind::RewardVideo, AdOutcome::VideoError),
       "ACT_FAILED ''", {"ACT_FAILED ''", "ACT_CLOSE ''"}, {busy}},
      {"rewarded show fails in the SDK", PangleAdType::PAT_REWARDAD,
       forced(AdKind::RewardVideo, AdOutcome::ShowFailed), "ACT_FAILED ''", {"ACT_FAILED ''"}, {busy}},
      {"rewarded no longer ready when cached", PangleAdType::PAT_REWARDAD,
       [](sdk::AdSdkControl& c) { c.SetRefuseShow(AdKind::RewardVideo, true); }, "ACT_FAILED ''",
       {"ACT_FAILED ''"}, {loadFirst}},
      {"rewarded finds no fill", PangleAdType::PAT_REWARDAD,
       [](sdk::AdSdkControl& c) { c.SetFillFailure(AdKind::RewardVideo, true); }, "ACT_FAILED ''",
       {"ACT_FAILED ''"}, {busy}},
      {"rewarded load times out", PangleAdType::PAT_REWARDAD,
       [](sdk::AdSdkControl& c) { c.SetLoadTimeout(AdKind::RewardVideo, true); }, "ACT_FAILED ''",
       {"ACT_FAILED ''"}, {busy}},
      {"full-screen skipped, then closed", PangleAdType::PAT_FULLSCREEN,
       forced(AdKind::FullScreenVideo, AdOutcome::Skip), "ACT_SKIP ''", {"ACT_SKIP ''"}, {}},
      {"full-screen watched, then closed", PangleAdType::PAT_FULLSCREEN,
       forced(AdKind::FullScreenVideo, AdOutcome::Complete), "ACT_COMPLETE ''", {"ACT_COMPLETE ''"}, {}},
      {"full-screen video breaks off", PangleAdType::PAT_FULLSCREEN,
       forced(AdKind::FullScreenVideo, AdOutcome::VideoError), "ACT_FAILED ''",
       {"ACT_FAILED ''", "ACT_CLOSE ''"}, {busy}},
      {"full-screen no longer ready when cached", PangleAdType::PAT_FULLSCREEN,
       [](sdk::AdSdkControl& c) { c.SetRefuseShow(AdKind::FullScreenVideo, true); }, "ACT_FAILED ''",
       {"ACT_FAILED ''"}, {loadFirst}},
      {"full-screen finds no fill", PangleAdType::PAT_FULLSCREEN,
       [](sdk::AdSdkControl& c) { c.SetFillFailure(AdKind::FullScreenVideo, true); }, "ACT_FAILED ''",
       {"ACT_FAILED ''"}, {busy}},
      {"full-screen shown with nothing cached", PangleAdType::PAT_FULLSCREEN_DIRECTSHOW,
       [](sdk::AdSdkControl&) {}, "ACT_FAILED ''", {"ACT_FAILED ''"}, {loadFirst}},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset also undoes the SDK's setup, so Init and the video length have to follow it in
    // each row, and the row's own setup comes after them. Without the reset, a fill failure or
    // refused show from one row would carry over into the next.
    sdk::StandinSdks::ResetAll();
    sdk::AdSdk::Get().Init("5312640", "Tesmaru_android");
    control().SetVideoSeconds(4.0f);
    router().ResetManagers();
    c.setup(control());
    // Cleared last before the request, so that nothing logged while resetting counts as part of
    // this row.
    log.lines.clear();

    std::vector<std::string> calls;
    const bool rewarded = c.type == PangleAdType::PAT_REWARDAD;
    ads->PlayAdByType(c.type, Callback(&calls), rewarded ? "945001" : "946001");
    EXPECT_EQ(ads->lastRewardId(), rewarded ? "945001" : "946001");
    // A direct show has no load to wait for, so with nothing cached its failure may already arrive
    // inside the call. The other rows must wait for the SDK.
    if (c.type != PangleAdType::PAT_FULLSCREEN_DIRECTSHOW) {
      EXPECT_THAT(calls, IsEmpty()) << "nothing is decided inside the call";
    }
    // Long enough for the 4-second video with its load and closing, and for the load that times
    // out to have given up. A longer video needs a longer run here.
    Run(14.0);
    EXPECT_THAT(calls, ElementsAre(c.outcome));
    const auto ends = log.Only(rewarded ? "kPangleAdShowEndMsg" : "kPangleFullAdShowEndMsg");
    std::vector<std::string> outcomes;
    // Drops the message name up to the first space: "kPangleAdShowEndMsg ACT_CLOSE ''" becomes
    // "ACT_CLOSE ''".
    for (const auto& line : ends) outcomes.push_back(line.substr(line.find(' ') + 1));
    EXPECT_THAT(outcomes, ElementsAreArray(c.endMessages));
    EXPECT_THAT(log.Only("tip "), ElementsAreArray(c.tips));
    // Both callback slots are checked whichever kind was asked for, as a callback left behind
    // could be run by the end of a later ad.
    EXPECT_FALSE(ads->curCallBack());
    EXPECT_FALSE(ads->hasFullCallBack());
  }
}

// There is one slot for the rewarded callback, but a replaced request is not cancelled in the SDK.
// Both videos go on to report an end, and the callback now in the slot takes whichever comes
// first, even if it belongs to the earlier request.
TEST_F(PangleAdManagerTest, ASecondRewardedRequestTakesOverAndHearsTheFirstEndThatArrives) {
  control().SetForcedOutcome(AdKind::RewardVideo, AdOutcome::Complete);
  std::vector<std::string> first;
  std::vector<std::string> second;
  ads->PlayAdByType(PangleAdType::PAT_REWARDAD, Callback(&first), "945001");
  ads->PlayAdByType(PangleAdType::PAT_REWARDAD, Callback(&second), "945002");
  EXPECT_EQ(ads->lastRewardId(), "945002");
  EXPECT_THAT(first, ElementsAre("ACT_CLOSE ''")) << "the replaced caller is told at once that it is over";
  EXPECT_THAT(second, IsEmpty());
  Run(10.0);
  EXPECT_THAT(first, ElementsAre("ACT_CLOSE ''"));
  const auto ends = log.Only("kPangleAdShowEndMsg");
  // These two assertions stop the test before front() or second[0] could be read from an empty
  // vector.
  ASSERT_FALSE(ends.empty());
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ("kPangleAdShowEndMsg " + second[0], ends.front());
  EXPECT_GE(ends.size(), 2u) << "the later end messages find no callback";
}

TEST_F(PangleAdManagerTest, AReplacedFullScreenCallerHearsCloseWhileOneAskedForInsideACallbackKeepsItsOwn) {
  // A placement's video is still loading when the wheel asks for one without a callback:
  // the placement hears that its video is over, so the level clock does not stay paused.
  control().SetLoadDelay(2.0f);
  control().SetForcedOutcome(AdKind::FullScreenVideo, AdOutcome::Complete);
  // Placement 1 is due because its interval of 30 is reached by a counter of 30 and 1 is among the
  // switched-on types. With the ready flag down, the request loads its own video instead of
  // showing a cached one.
  user().fullVideoIntervals = {30};
  user().fullAdTypes = {1};
  user().fullVideoCounter = 30;
  user().isFullScreenAdReady = false;
  int carriedOn = 0;
  ASSERT_TRUE(user().TryPlayFullScreenPlacement(1, [&] { ++carriedOn; }));
  ASSERT_TRUE(user().isPlayAd);
  // Half a second is well inside the 2-second load delay, so the first video is still loading when
  // the next request replaces it.
  Run(0.5);
  ads->PlayAdByType(PangleAdType::PAT_FULLSCREEN, nullptr, "946001");
  EXPECT_FALSE(user().isPlayAd);
  EXPECT_EQ(carriedOn, 1);
  Run(14.0);
  EXPECT_EQ(carriedOn, 1) << "told once, and not again when a video ends";
  EXPECT_FALSE(ads->hasFullCallBack());

  // Replaced by a caller that waits for its own video (a second placement, a revive): the
  // first is told, and the flag the second raised stays up until its own video ends.
  user().fullVideoCounter = 30;
  user().isFullScreenAdReady = false;  // both load and show
  int firstPlacement = 0;
  int secondPlacement = 0;
  ASSERT_TRUE(user().TryPlayFullScreenPlacement(1, [&] { ++firstPlacement; }));
  Run(0.5);
  // Starting a placement sets the counter back to 0, so it has to be raised again before the
  // second one can be due.
  user().fullVideoCounter = 30;
  user().isFullScreenAdReady = false;
  ASSERT_TRUE(user().TryPlayFullScreenPlacement(1, [&] { ++secondPlacement; }));
  EXPECT_EQ(firstPlacement, 1);
  EXPECT_EQ(secondPlacement, 0);
  EXPECT_TRUE(user().isPlayAd);
  // Polls in steps of 0.1 for at most 140 rounds, 14 seconds in all, and stops as soon as the
  // second caller has been told, so the flag is read right after that end.
  for (int i = 0; i < 140 && secondPlacement == 0; ++i) Run(0.1);
  EXPECT_EQ(secondPlacement, 1);
  EXPECT_FALSE(user().isPlayAd);
  EXPECT_EQ(firstPlacement, 1);
  Run(8.0);  // the first request's video, still loading when replaced, plays out too

  // A caller that asks for the next video from inside its callback keeps that request's
  // callback: it is not a replacement and hears its own outcome later.
  std::vector<std::string> first;
  std::vector<std::string> second;
  // The nested request is made while the first callback is still running. The slot must therefore
  // be emptied before a callback is called; emptying it afterwards would wipe out the callback
  // that was just stored.
  ads->PlayAdByType(
      PangleAdType::PAT_FULLSCREEN,
      [&](AdCompleteType type, const std::string& message) {
        first.push_back(std::string(AdCompleteTypeName(type)) + " '" + message + "'");
        ads->PlayAdByType(PangleAdType::PAT_FULLSCREEN, Callback(&second), "946001");
      },
      "946001");
  // This window has to cover the first load and video but end before the second outcome. Changing
  // the load delay or the video length moves both ends, and the check that second is still empty
  // depends on it.
  Run(8.0);
  EXPECT_THAT(first, ElementsAre("ACT_COMPLETE ''"));
  EXPECT_THAT(second, IsEmpty());
  EXPECT_TRUE(ads->hasFullCallBack());
  Run(8.0);
  EXPECT_THAT(second, ElementsAre("ACT_COMPLETE ''"));
  EXPECT_THAT(first, ElementsAre("ACT_COMPLETE ''"));
}

// The callback has to wait for the close button and not for OnVideoComplete. If it ran at the
// video's end, the caller would lower isPlayAd while the end card still covers the game.
TEST_F(PangleAdManagerTest, TheOutcomeOfAVideoWatchedToItsEndComesWhenItsEndCardIsClosed) {
  // With no forced outcome the stand-in leaves the video's end card up until the close
  // button is pressed; the caller's flag must stay up until then.
  control().SetVideoSeconds(3.0f);
  struct Case {
    const char* name;
    PangleAdType type;
    const char* code;
    const char* endMessage;
  };
  const Case cases[] = {
      {"full-screen", PangleAdType::PAT_FULLSCREEN, "946001", "kPangleFullAdShowEndMsg"},
      {"rewarded", PangleAdType::PAT_REWARDAD, "945001", "kPangleAdShowEndMsg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.lines.clear();
    std::vector<std::string> calls;
    // The test plays the caller's part: it raises the flag itself and lowers it only in the
    // callback, so a raised flag means that the callback has not run yet.
    user().isPlayAd = true;
    ads->PlayAdByType(
        c.type,
        [&](AdCompleteType type, const std::string& message) {
          user().isPlayAd = false;
          calls.push_back(std::string(AdCompleteTypeName(type)) + " '" + message + "'");
        },
        c.code);
    // Twice the 3-second video length, so the video is over and only the end card is holding back
    // the outcome.
    Run(6.0);
    ASSERT_EQ(Count(c.type == PangleAdType::PAT_REWARDAD ? AdKind::RewardVideo : AdKind::FullScreenVideo,
                    "OnVideoComplete"),
              1);
    ASSERT_NE(Find("AdOverlay/Video/CloseBtn"), nullptr) << "the end card is on screen";
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_TRUE(user().isPlayAd);
    EXPECT_THAT(log.Only(c.endMessage), IsEmpty());

    ASSERT_TRUE(engine::PointerScript::ClickPath("AdOverlay/Video/CloseBtn"));
    Run(0.2);
    EXPECT_THAT(calls, ElementsAre("ACT_COMPLETE ''")) << "the outcome is the same, only later";
    EXPECT_FALSE(user().isPlayAd);
    EXPECT_THAT(log.Only(c.endMessage), ElementsAre(std::string(c.endMessage) + " ACT_COMPLETE ''"));
    control().ClearEvents();
  }
}

// Follows one cached video through its whole cycle: the preload raises the ready flag, a direct
// show uses the video up, its end lowers the flag, and a refill raises it again.
TEST_F(PangleAdManagerTest, ACachedFullScreenVideoIsShownAndEveryEndLowersTheFlagAndStartsARefill) {
  control().SetForcedOutcome(AdKind::FullScreenVideo, AdOutcome::Complete);
  MessageManager::Dispatch(MsgType::PangleAdMsg::kStartPreloadAdMsg);
  Run(0.5);
  EXPECT_THAT(log.lines, ElementsAre("kAdPreloadMsg PAT_FULLSCREEN not-ready", "kAdPreloadMsg PAT_FULLSCREEN ready"))
      << "the preload reports its load, then its cached video, which raises the flag";
  EXPECT_TRUE(user().isFullScreenAdReady);
  ASSERT_EQ(Count(AdKind::FullScreenVideo, "OnFullScreenVideoAdLoad"), 1);
  log.lines.clear();

  ads->PlayAdByType(PangleAdType::PAT_FULLSCREEN_DIRECTSHOW, Callback(), "946001");
  // A single frame is enough for a cached video.
  Frame();
  EXPECT_EQ(Count(AdKind::FullScreenVideo, "OnAdShow"), 1) << "the cached video plays at once";
  EXPECT_EQ(Count(AdKind::FullScreenVideo, "OnFullScreenVideoAdLoad"), 1) << "no new video is loaded";
  // Stops on the frame in which the end message appears. Running on for a fixed time would let the
  // refill finish, and the check for a lowered flag would then find it raised again.
  for (int i = 0; i < 200 && log.Only("kPangleFullAdShowEndMsg").empty(); ++i) Frame();
  // The order matters: the end message comes first, the caller is told next, and the preload
  // message follows only after the caller has been served.
  EXPECT_THAT(log.lines, ElementsAre("kPangleFullAdShowEndMsg ACT_COMPLETE ''", "callback ACT_COMPLETE ''",
                                     "kPreloadAdMsg ACT_COMPLETE ''"));
  EXPECT_FALSE(user().isFullScreenAdReady) << "false until a refill has cached a new video";
  Run(0.5);
  EXPECT_TRUE(user().isFullScreenAdReady);
  EXPECT_EQ(Count(AdKind::FullScreenVideo, "OnFullScreenVideoAdCached"), 2) << "one preload and one refill";
}

// A failed preload must not be answered with another one. With no fill available, each retry would
// fail in turn and the requests would go on without end.
TEST_F(PangleAdManagerTest, AFailedFullScreenPreloadStartsNoOtherAndShowsNoTip) {
  control().SetFillFailure(AdKind::FullScreenVideo, true);
  MessageManager::Dispatch(MsgType::PangleAdMsg::kStartPreloadAdMsg);
  // Leaves time for a retry to show itself as a second OnError or as further log lines.
  Run(5.0);
  EXPECT_THAT(log.lines, ElementsAre("kPreloadAdMsg ACT_FAILED ''", "kAdPreloadMsg PAT_FULLSCREEN not-ready"));
  EXPECT_EQ(Count(AdKind::FullScreenVideo, "OnError"), 1);
}

// For these two kinds the callback is not run at all, not even with ACT_CLOSE, so a caller cannot
// wait on it. A rewarded ad asked for through the preloaded-ad path is ignored in the same way.
TEST_F(PangleAdManagerTest, DeclaredButUndispatchedKindsStartNothing) {
  std::vector<std::string> calls;
  for (PangleAdType type : {PangleAdType::PAT_INTERSITIAL, PangleAdType::PAT_EXPRESSVIDEO}) {
    ads->PlayAdByType(type, Callback(&calls), "950001");
    ads->TryPlayPreLoadAd(type, "950001");
  }
  ads->TryPlayPreLoadAd(PangleAdType::PAT_REWARDAD, "945001");
  Run(2.0);
  EXPECT_THAT(calls, IsEmpty());
  EXPECT_THAT(control().events(), IsEmpty());
  EXPECT_THAT(log.lines, IsEmpty());
  // A null slot for each kind shows that no load request reached the SDK, which is more than the
  // empty event list proves on its own.
  for (int kind = 0; kind < sdk::kAdKindCount; ++kind) {
    EXPECT_EQ(sdk::AdSdk::Get().lastSlot(static_cast<AdKind>(kind)), nullptr);
  }
}

TEST_F(PangleAdManagerTest, RefillMessagesPreloadOnlyInTheBuildWithAdsAndWithAnId) {
  struct Case {
    std::string_view msg;
    AdKind kind;
    // Points to the id field this message depends on, so that one loop body can blank and restore
    // a different field in each row.
    std::string UserInfoManager::*id;
  };
  const Case cases[] = {
      {MsgType::PangleAdMsg::kStartPreloadAdMsg, AdKind::FullScreenVideo, &UserInfoManager::fullvideoId},
      {MsgType::PangleAdMsg::kNativeAdShowMsg, AdKind::Feed, &UserInfoManager::nativeAdId},
      {MsgType::PangleAdMsg::kBannerAdShowMsg, AdKind::Banner, &UserInfoManager::bannerAdId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.msg));
    // A copy, because the field itself is blanked below and put back before the dispatch that
    // should work.
    const std::string id = user().*c.id;
    control().ClearEvents();
    // One condition is broken at a time: first the build without ads with a valid id, then the
    // build with ads and an empty id. The single run after both would show an event if either had
    // got through.
    user().clientVersion = 0;
    MessageManager::Dispatch(c.msg);
    user().clientVersion = 1;
    user().*c.id = "";
    MessageManager::Dispatch(c.msg);
    Run(1.0);
    EXPECT_TRUE(control().EventNames(c.kind).empty());
    user().*c.id = id;
    MessageManager::Dispatch(c.msg);
    Run(1.0);
    ASSERT_NE(sdk::AdSdk::Get().lastSlot(c.kind), nullptr);
    EXPECT_EQ(sdk::AdSdk::Get().lastSlot(c.kind)->codeId, id);
    // A full-screen preload reports two events, loaded and cached, while a feed or banner ad
    // reports one. An ad that was also shown would add OnAdShow and exceed these counts.
    EXPECT_EQ(control().EventNames(c.kind).size(), c.kind == AdKind::FullScreenVideo ? 2u : 1u)
        << "one preload, not shown";
  }
  EXPECT_TRUE(user().isFullScreenAdReady);
  EXPECT_TRUE(user().isNativeAdReady);
  EXPECT_TRUE(user().isBannerAdReady);
}

TEST_F(PangleAdManagerTest, PreloadedSplashBannerAndNativeAdsAreShownWithoutANewLoad) {
  struct Case {
    PangleAdType type;
    AdKind kind;
    const char* preloadKey;
    const char* loadEvent;
    // The flag that must be up before the second half of the row, where the cached ad is to be
    // used.
    bool UserInfoManager::*ready;
  };
  const Case cases[] = {
      {PangleAdType::PAT_SPLASH, AdKind::Splash, "splash_ad", "OnSplashAdLoad", &UserInfoManager::isSplashAdReady},
      {PangleAdType::PAT_BANNER, AdKind::Banner, "banner_ad", "OnBannerAdLoad", &UserInfoManager::isBannerAdReady},
      {PangleAdType::PAT_NATIVE, AdKind::Feed, "native_express", "OnFeedAdLoad", &UserInfoManager::isNativeAdReady},
  };
  control().SetForcedOutcome(AdKind::Splash, AdOutcome::Close);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preloadKey);
    // Not ready: loaded and shown now.
    control().ClearEvents();
    ads->TryPlayPreLoadAd(c.type, "951001");
    Run(0.6);
    EXPECT_EQ(Count(c.kind, c.loadEvent), 1);
    EXPECT_EQ(Count(c.kind, "OnAdShow"), 1);

    // Ready: the preloaded ad is shown.
    sdk::AdSdk::Get().DestroyBannerAd();
    // Fills the cache through the router, not through the orchestrator, so the show that follows
    // is the first the orchestrator has to do with this ad.
    AdUnitRouter::Preload(c.preloadKey, "951002");
    Run(0.6);
    ASSERT_TRUE(user().*c.ready);
    // Cleared after the preload, so its load event is not counted. Zero load events from here on
    // mean that the ad on screen is the cached one, and the id "951003" was not used for a new
    // request.
    control().ClearEvents();
    ads->TryPlayPreLoadAd(c.type, "951003");
    Run(0.2);
    EXPECT_EQ(Count(c.kind, c.loadEvent), 0);
    EXPECT_EQ(Count(c.kind, "OnAdShow"), 1);
    EXPECT_EQ(ads->lastRewardId(), "") << "the preloaded-ad path leaves the last ad id alone";
  }
}

TEST_F(PangleAdManagerTest, OnceDestroyedItHearsNoMessagesAndNoLongerPlaysPlacements) {
  // An interval of 0 needs no waiting, so the placement is due from the start. When it stops being
  // due further down, the missing player is the only thing that has changed.
  user().fullVideoIntervals = {0};
  user().fullAdTypes = {1};
  ASSERT_TRUE(user().IsFullScreenPlacementDue(1));
  std::vector<std::string> calls;
  ads->PlayAdByType(PangleAdType::PAT_REWARDAD, Callback(&calls), "945001");
  engine::Object::DestroyImmediate(ads->gameObject());
  // The object is gone after DestroyImmediate, so the pointer must not be used again.
  ads = nullptr;
  EXPECT_EQ(PangleAdManager::instance(), nullptr);
  EXPECT_FALSE(user().IsFullScreenPlacementDue(1)) << "no player, no placement";
  int carriedOn = 0;
  // False means that no video was started, yet the callback has still run once. Callers put their
  // next step in the callback and need no separate branch for this case.
  EXPECT_FALSE(user().TryPlayFullScreenPlacement(1, [&] { ++carriedOn; }));
  EXPECT_EQ(carriedOn, 1);
  // Sent by hand in place of a video's end. A listener still registered would now run the waiting
  // callback on behalf of a destroyed object.
  MessageManager::Dispatch(MsgType::PangleAdMsg::kPangleAdShowEndMsg, {AdCompleteType::ACT_COMPLETE, std::string()});
  MessageManager::Dispatch(MsgType::PangleAdMsg::kStartPreloadAdMsg);
  Run(1.0);
  // Destroying the orchestrator does not tell the waiting caller anything; the rewarded request
  // simply goes unanswered.
  EXPECT_THAT(calls, IsEmpty());
  EXPECT_EQ(sdk::AdSdk::Get().lastSlot(AdKind::FullScreenVideo), nullptr);
}

TEST_F(PangleAdManagerTest, TheBannerHelpersActOnlyInTheBuildWithAdsAndWithABannerId) {
  // The id is still set for the first call and the build has ads for the second, so each call
  // fails on one condition alone.
  user().clientVersion = 0;
  Utility::ShowBanner();
  user().clientVersion = 1;
  user().bannerAdId = "";
  Utility::ShowBanner();
  Run(1.0);
  EXPECT_THAT(control().events(), IsEmpty());

  user().bannerAdId = "948001";
  Utility::ShowBanner();
  Run(0.6);
  ASSERT_NE(Find("AdOverlay/Banner"), nullptr);
  EXPECT_EQ(sdk::AdSdk::Get().lastSlot(AdKind::Banner)->codeId, "948001");
  user().clientVersion = 0;
  Utility::HideBanner();
  EXPECT_NE(Find("AdOverlay/Banner"), nullptr) << "the build without ads leaves banners alone";
  user().clientVersion = 1;
  Utility::HideBanner();
  EXPECT_EQ(Find("AdOverlay/Banner"), nullptr);
}

// The full-screen placement rule, with this orchestrator installed as its player.
TEST_F(PangleAdManagerTest, PlacementsPlayTheirVideoOnlyWhenDueAndCarryOnWhenItEnds) {
  // Placement k is due when k is listed in types, intervals has an entry at position k - 1, and
  // counter has reached that entry. sdkReady plays no part in whether it is due.
  struct Case {
    const char* name;
    int k;
    std::vector<int> intervals;
    std::vector<int> types;
    int counter;
    bool sdkReady;
    bool due;
  };
  // For k = 4 the entry is intervals[3] = 90, so a counter of 95 is due. With only three intervals
  // there is no such entry, and even 600 is not enough. For k = 2, 600 is past 60, but 2 is
  // missing from {1, 4}, so it stays off.
  const Case cases[] = {
      {"1 reached", 1, {30, 60, 0, 90}, {1, 2, 4}, 30, true, true},
      {"1 one second short", 1, {30, 60, 0, 90}, {1, 2, 4}, 29, true, false},
      {"2 reached", 2, {30, 60}, {1, 2, 4}, 60, true, true},
      {"2 switched off", 2, {30, 60, 0, 90}, {1, 4}, 600, true, false},
      {"4 reached", 4, {30, 60, 0, 90}, {1, 2, 4}, 95, true, true},
      {"4 without its interval", 4, {30, 60, 0}, {1, 2, 4}, 600, true, false},
      {"4 due before the SDK is set up", 4, {30, 60, 0, 90}, {4}, 95, false, true},
  };
  control().SetForcedOutcome(AdKind::FullScreenVideo, AdOutcome::Complete);
  control().SetFillFailure(AdKind::FullScreenVideo, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config::isPangleInit = c.sdkReady;
    control().ClearEvents();
    user().fullVideoIntervals = c.intervals;
    user().fullAdTypes = c.types;
    user().fullVideoCounter = c.counter;
    // Lowered again in each row because the refill after an earlier video raises it. With the flag
    // down, the placement loads and then shows its video.
    user().isFullScreenAdReady = false;
    int carriedOn = 0;
    // The return value follows due, not whether a video was seen: in the row without the SDK it is
    // true although the callback has already run.
    EXPECT_EQ(user().TryPlayFullScreenPlacement(c.k, [&] { ++carriedOn; }), c.due);
    if (!c.due) {
      EXPECT_EQ(carriedOn, 1) << "not due: the caller goes straight on";
      EXPECT_EQ(user().fullVideoCounter, c.counter);
      Run(1.0);
      EXPECT_THAT(control().events(), IsEmpty());
      continue;
    }
    // This also holds when the SDK is not set up: the counter is used up even though no video
    // plays, so the next placement has to wait for its full interval again.
    EXPECT_EQ(user().fullVideoCounter, 0) << "the counter restarts when the video starts";
    if (!c.sdkReady) {
      EXPECT_EQ(carriedOn, 1) << "no SDK: the callback hears ACT_CLOSE at once";
      EXPECT_FALSE(user().isPlayAd);
      continue;
    }
    EXPECT_EQ(carriedOn, 0);
    EXPECT_TRUE(user().isPlayAd);
    Run(6.0);
    EXPECT_EQ(carriedOn, 1) << "the caller goes on once, when the video has ended";
    EXPECT_FALSE(user().isPlayAd);
    EXPECT_EQ(Count(AdKind::FullScreenVideo, "OnAdShow"), 1);
    // They have to finish within this row, since a late refill event would land after the next
    // row's ClearEvents and break its check that nothing happened.
    Run(1.0);  // the refills
  }
}

}  // namespace
}  // namespace tesmaru::test
