// The ad-unit router and its five managers over the stand-in ad SDK: what each load asks
// the SDK for, which keys route where, and how every listener event becomes a readiness
// flag, a tip and a bus message, step by step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/ads/NativeAdInteractionCallback.h"
#include "client/config/BuildSettings.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerScript.h"
#include "tests/client/AdTestFixture.h"

namespace tesmaru::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using sdk::AdKind;
using sdk::AdOutcome;
using sdk::AdSlot;
using sdk::VideoOption;

class AdUnitManagersTest : public AdFixture {
 protected:
  static void SetAllFlags(bool on) {
    user().isFullScreenAdReady = user().isNativeAdReady = user().isBannerAdReady = user().isSplashAdReady = on;
  }
};

TEST_F(AdUnitManagersTest, EachLoadAsksTheSdkForItsOwnAdUnitDescription) {
  std::string error;
  ASSERT_TRUE(BuildSettings::instance().Set(BuildSettings::kFallbackPangleAppId, "531264", error));
  ASSERT_TRUE(BuildSettings::instance().Set(BuildSettings::kFallbackSplashAdId, "887654", error));
  struct Case {
    const char* key;
    bool preload;
    AdKind kind;
    std::function<void(const AdSlot&)> check;
  };
  const auto rewardLike = [](int w, int h, bool express) {
    return [=](const AdSlot& s) {
      EXPECT_EQ(s.imageAcceptedWidth, w);
      EXPECT_EQ(s.imageAcceptedHeight, h);
      EXPECT_EQ(s.rewardName, "金币");
      EXPECT_EQ(s.rewardAmount, 3);
      EXPECT_EQ(s.userId, "4711");
      EXPECT_EQ(s.mediaExtra, "vk-1");
      EXPECT_EQ(s.preferExpress, express);
      ASSERT_TRUE(s.videoOption);
      EXPECT_EQ(s.videoOption->use, VideoOption::Use::RewardVideo);
      EXPECT_TRUE(s.videoOption->muted);
    };
  };
  const auto native = [](bool express) {
    return [=](const AdSlot& s) {
      EXPECT_EQ(s.preferExpress, express);
      EXPECT_TRUE(s.networkNativeOptions);
      ASSERT_TRUE(s.videoOption);
      EXPECT_EQ(s.videoOption->use, VideoOption::Use::FullVideoOrFeed);
      EXPECT_TRUE(s.videoOption->muted);
      EXPECT_FALSE(s.videoOption->useExpress2IfCanForGDT);
      EXPECT_EQ(s.expressViewWidth, 1080.0f);
      EXPECT_EQ(s.expressViewHeight, 150.0f);
      EXPECT_EQ(s.adCount, 1);
    };
  };
  const auto banner = [](int height) {
    return [=](const AdSlot& s) {
      EXPECT_EQ(s.bannerRefreshInterval, 10);
      EXPECT_EQ(s.imageAcceptedWidth, 1080);
      EXPECT_EQ(s.imageAcceptedHeight, height);
    };
  };
  const auto splash = [](bool express) {
    return [=](const AdSlot& s) {
      EXPECT_EQ(s.splashButtonType, AdSlot::SplashButtonType::DownloadBar);
      EXPECT_EQ(s.downloadType, AdSlot::DownloadType::Popup);
      EXPECT_EQ(s.preferExpress, express);
      EXPECT_EQ(s.expressViewWidth, 1080.0f);
      EXPECT_EQ(s.expressViewHeight, 1920.0f);
      const sdk::SplashUserData& fallback = sdk::AdSdk::Get().splashUserData();
      EXPECT_EQ(fallback.adNetwork, "none");
      EXPECT_EQ(fallback.appId, "531264");
      EXPECT_EQ(fallback.adUnitId, "887654");
    };
  };
  const Case cases[] = {
      {"reward_express_v", false, AdKind::RewardVideo, rewardLike(1080, 1920, true)},
      {"reward_express_h", false, AdKind::RewardVideo, rewardLike(1080, 1920, true)},
      {"reward_normal_v", false, AdKind::RewardVideo, rewardLike(1080, 1920, false)},
      {"fullscreen_express_v", true, AdKind::FullScreenVideo, rewardLike(600, 600, true)},
      {"fullscreen_express_v", false, AdKind::FullScreenVideo, rewardLike(600, 600, true)},
      {"fullscreen_normal_v", false, AdKind::FullScreenVideo, rewardLike(600, 600, true)},
      {"native_ad", true, AdKind::Feed, native(true)},
      {"native_express", false, AdKind::Feed, native(true)},
      {"native_render", false, AdKind::Feed, native(false)},
      {"banner_ad", true, AdKind::Banner, banner(200)},
      {"banner_load_show", true, AdKind::Banner, banner(200)},
      {"banner_ad", false, AdKind::Banner, banner(150)},
      {"splash_ad", true, AdKind::Splash, splash(true)},
      {"splash_show", false, AdKind::Splash, splash(true)},
      {"splash_express_load", false, AdKind::Splash, splash(true)},
      {"splash_normal_load", false, AdKind::Splash, splash(false)},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.preload ? " preload" : " load and show"));
    sdk::StandinSdks::ResetAll();
    sdk::AdSdk::Get().Init("5312640", "Tesmaru_android");
    const std::string id = "96000" + std::to_string(n++);
    if (c.preload) AdUnitRouter::Preload(c.key, id);
    else AdUnitRouter::LoadAndShow(c.key, id);
    const AdSlot* slot = sdk::AdSdk::Get().lastSlot(c.kind);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->codeId, id);
    c.check(*slot);
  }
  BuildSettings::instance().Reset();
}

TEST_F(AdUnitManagersTest, KeysOutsideTheTablesDoNothing) {
  for (const char* key : {"", "reward", "native_feed", "banner", "splash", "fullscreen_express_v2"}) {
    AdUnitRouter::Preload(key, "960100");
    AdUnitRouter::ShowPreloaded(key, "960100");
    AdUnitRouter::LoadAndShow(key, "960100");
  }
  // Rewarded videos have no preload; preloads have no "…_show" keys.
  for (const char* key : {"reward_express_v", "reward_show", "fullscreen_show", "splash_show", "fullscreen_normal_v"}) {
    AdUnitRouter::Preload(key, "960100");
    AdUnitRouter::ShowPreloaded(key, "960100");
  }
  Run(1.0);
  EXPECT_THAT(control().events(), IsEmpty());
  EXPECT_THAT(log.lines, IsEmpty());
  for (int kind = 0; kind < sdk::kAdKindCount; ++kind) {
    EXPECT_EQ(sdk::AdSdk::Get().lastSlot(static_cast<AdKind>(kind)), nullptr);
  }
}

TEST_F(AdUnitManagersTest, AVideoShowWithNothingLoadedIsRefusedAsAFailedEnd) {
  AdUnitRouter::LoadAndShow("reward_show", "945001");
  AdUnitRouter::LoadAndShow("fullscreen_show", "946001");
  EXPECT_THAT(log.lines, ElementsAre("tip 请先加载广告或等广告加载完成", "kPangleAdShowEndMsg ACT_FAILED ''",
                                     "tip 请先加载广告或等广告加载完成", "kPangleFullAdShowEndMsg ACT_FAILED ''",
                                     "kPreloadAdMsg ACT_COMPLETE ''"))
      << "the orchestrator answers the full-screen end with a refill";
  EXPECT_FALSE(router().reward().isLoadSuccess());
  EXPECT_FALSE(router().fullScreen().isLoadSuccess());
}

// Load results, step by step: the lines the bus carried and the kind's readiness flag
// afterwards. Every flag that the managers lower starts raised, so each lowering shows;
// the full-screen flag, which only the orchestrator lowers, starts lowered.
struct ListenerCase {
  const char* name;
  std::function<void(sdk::AdSdkControl&)> setup;
  std::function<void()> act;
  double seconds;
  std::vector<std::string> lines;
  bool UserInfoManager::*flag;
  bool flagAfter;
};

TEST_F(AdUnitManagersTest, LoadResultsBecomeFlagsTipsAndMessages) {
  const auto none = [](sdk::AdSdkControl&) {};
  const auto noFill = [](AdKind kind) { return [kind](sdk::AdSdkControl& c) { c.SetFillFailure(kind, true); }; };
  const auto timeout = [](AdKind kind) { return [kind](sdk::AdSdkControl& c) { c.SetLoadTimeout(kind, true); }; };
  const auto preload = [](const char* key) { return [key] { AdUnitRouter::Preload(key, "961001"); }; };
  const auto loadAndShow = [](const char* key) { return [key] { AdUnitRouter::LoadAndShow(key, "961001"); }; };
  const std::string timedOut = "tip 当前广告加载超时!";
  const ListenerCase cases[] = {
      {"full-screen preload cached", none, preload("fullscreen_express_v"), 1.0,
       {"kAdPreloadMsg PAT_FULLSCREEN not-ready", "kAdPreloadMsg PAT_FULLSCREEN ready"},
       &UserInfoManager::isFullScreenAdReady, true},
      {"full-screen preload without fill", noFill(AdKind::FullScreenVideo), preload("fullscreen_express_v"), 1.0,
       {"kPreloadAdMsg ACT_FAILED ''", "kAdPreloadMsg PAT_FULLSCREEN not-ready"}, nullptr, false},
      {"full-screen preload timing out", timeout(AdKind::FullScreenVideo), preload("fullscreen_express_v"), 10.5,
       {"kPreloadAdMsg ACT_FAILED ''", "kAdPreloadMsg PAT_FULLSCREEN not-ready"}, nullptr, false},
      {"native preload loaded", none, preload("native_express"), 1.0, {"kAdPreloadMsg PAT_NATIVE not-ready"},
       &UserInfoManager::isNativeAdReady, true},
      {"native preload with an empty feed", [](sdk::AdSdkControl& c) { c.SetEmptyFeed(true); },
       preload("native_render"), 1.0, {}, &UserInfoManager::isNativeAdReady, false},
      {"native preload without fill", noFill(AdKind::Feed), preload("native_ad"), 1.0,
       {"kAdPreloadMsg PAT_NATIVE not-ready"}, &UserInfoManager::isNativeAdReady, false},
      {"native preload timing out", timeout(AdKind::Feed), preload("native_ad"), 10.5,
       {"kAdPreloadMsg PAT_NATIVE not-ready"}, &UserInfoManager::isNativeAdReady, false},
      {"native load without fill", noFill(AdKind::Feed), loadAndShow("native_express"), 1.0, {},
       &UserInfoManager::isNativeAdReady, false},
      {"native load with an empty feed", [](sdk::AdSdkControl& c) { c.SetEmptyFeed(true); },
       loadAndShow("native_express"), 1.0, {}, &UserInfoManager::isNativeAdReady, false},
      {"banner preload loaded", none, preload("banner_ad"), 1.0, {"kAdPreloadMsg PAT_BANNER ready"},
       &UserInfoManager::isBannerAdReady, true},
      {"banner preload without fill", noFill(AdKind::Banner), preload("banner_ad"), 1.0,
       {"kAdPreloadMsg PAT_BANNER not-ready"}, &UserInfoManager::isBannerAdReady, false},
      {"banner preload timing out", timeout(AdKind::Banner), preload("banner_load_show"), 10.5,
       {"kAdPreloadMsg PAT_BANNER not-ready"}, &UserInfoManager::isBannerAdReady, false},
      {"banner load without fill", noFill(AdKind::Banner), loadAndShow("banner_load_show"), 1.0, {},
       &UserInfoManager::isBannerAdReady, false},
      {"banner load timing out", timeout(AdKind::Banner), loadAndShow("banner_ad"), 10.5, {},
       &UserInfoManager::isBannerAdReady, false},
      {"splash preload loaded", none, preload("splash_ad"), 1.0, {"kAdPreloadMsg PAT_SPLASH not-ready"},
       &UserInfoManager::isSplashAdReady, true},
      {"splash preload without fill", noFill(AdKind::Splash), preload("splash_ad"), 1.0,
       {"kSplashAdEndMsg", "kAdPreloadMsg PAT_SPLASH not-ready"}, &UserInfoManager::isSplashAdReady, false},
      {"splash preload past its 3 s", [](sdk::AdSdkControl& c) { c.SetLoadDelay(3.5f); }, preload("splash_ad"), 4.0,
       {timedOut, "kSplashAdEndMsg", "kAdPreloadMsg PAT_SPLASH not-ready"}, &UserInfoManager::isSplashAdReady,
       false},
      {"splash load without fill", noFill(AdKind::Splash), loadAndShow("splash_show"), 1.0, {"kSplashAdEndMsg"},
       &UserInfoManager::isSplashAdReady, false},
      {"splash load past its 5 s", [](sdk::AdSdkControl& c) { c.SetLoadDelay(4.0f); },
       loadAndShow("splash_express_load"), 4.5, {}, &UserInfoManager::isSplashAdReady, true},
      {"splash load past its 5 s", [](sdk::AdSdkControl& c) { c.SetLoadDelay(5.5f); },
       loadAndShow("splash_normal_load"), 6.0, {timedOut, "kSplashAdEndMsg"}, &UserInfoManager::isSplashAdReady,
       false},
      {"splash shown with nothing loaded", none, [] { AdUnitRouter::ShowPreloaded("splash_ad", "961001"); }, 0.1,
       {"tip 请先加载广告或等待广告加载完成", "kSplashAdEndMsg"}, &UserInfoManager::isSplashAdReady, true},
  };
  for (const ListenerCase& c : cases) {
    SCOPED_TRACE(c.name);
    sdk::StandinSdks::ResetAll();
    sdk::AdSdk::Get().Init("5312640", "Tesmaru_android");
    router().ResetManagers();
    c.setup(control());
    SetAllFlags(true);
    user().isFullScreenAdReady = false;
    log.lines.clear();
    c.act();
    Run(c.seconds);
    EXPECT_THAT(log.lines, ElementsAreArray(c.lines));
    if (c.flag) {
      EXPECT_EQ(user().*c.flag, c.flagAfter);
    }
  }
}

TEST_F(AdUnitManagersTest, AShownNativeAdIsDroppedAndTheNextOneIsPreloaded) {
  NativeAdMgr& native = router().native();
  AdUnitRouter::Preload("native_express", "947001");
  EXPECT_FALSE(user().isNativeAdReady) << "a preload lowers the flag as it starts";
  EXPECT_TRUE(native.isLoadSuccess());
  Run(0.5);
  ASSERT_TRUE(native.expressNativeAd);
  ASSERT_TRUE(native.nativeAd);
  EXPECT_EQ(native.nativeAd->codeId, "947001");
  EXPECT_TRUE(user().isNativeAdReady);
  log.lines.clear();

  AdUnitRouter::ShowPreloaded("native_express", "947001");
  Frame();
  EXPECT_THAT(control().EventNames(AdKind::Feed), ElementsAre("OnFeedAdLoad", "OnRenderSuccess", "OnAdShow"));
  EXPECT_THAT(log.lines, ElementsAre("kNativeAdShowMsg"));
  EXPECT_FALSE(native.expressNativeAd);
  EXPECT_FALSE(native.nativeAd);
  EXPECT_FALSE(user().isNativeAdReady);
  ASSERT_NE(Find("AdOverlay/Native"), nullptr);
  Run(0.5);
  EXPECT_THAT(log.lines, ElementsAre("kNativeAdShowMsg", "kAdPreloadMsg PAT_NATIVE not-ready"))
      << "the orchestrator preloaded the next one";
  EXPECT_TRUE(user().isNativeAdReady);
  EXPECT_TRUE(native.expressNativeAd);

  // Dismissing the shown card leaves the next one, loaded by the show's refill, in place:
  // one load per card.
  const std::shared_ptr<sdk::NativeExpressAd> next = native.expressNativeAd;
  log.lines.clear();
  ASSERT_TRUE(engine::PointerScript::ClickPath("AdOverlay/Native/CloseBtn"));
  Run(0.6);
  EXPECT_EQ(Find("AdOverlay/Native"), nullptr);
  EXPECT_THAT(log.lines, IsEmpty());
  EXPECT_EQ(native.expressNativeAd, next);
  EXPECT_TRUE(user().isNativeAdReady);
  EXPECT_EQ(Count(AdKind::Feed, "OnFeedAdLoad"), 2);
  AdUnitRouter::ShowPreloaded("native_express", "947001");
  Run(0.1);
  ASSERT_NE(Find("AdOverlay/Native"), nullptr);
  EXPECT_EQ(Count(AdKind::Feed, "OnFeedAdLoad"), 2) << "the held card is shown, not a new one loaded";
  AdUnitRouter::CloseNative();
  EXPECT_EQ(Find("AdOverlay/Native"), nullptr);

  // A card dismissed while it is still the one held (it never reported its show) is
  // dropped and the next one asked for.
  Run(0.6);
  ASSERT_TRUE(native.expressNativeAd);
  const std::shared_ptr<sdk::NativeExpressAd> held = native.expressNativeAd;
  auto callback = std::make_shared<NativeAdInteractionCallback>(native.weak_from_this(), held);
  log.lines.clear();
  callback->OnAdDismiss(0);
  EXPECT_FALSE(native.expressNativeAd);
  EXPECT_FALSE(user().isNativeAdReady);
  EXPECT_THAT(log.lines, ElementsAre("kNativeAdShowMsg"));
}

TEST_F(AdUnitManagersTest, ABannerShownAndDismissedIsReplacedByAPreloadedOneAndClosingItClearsTheFlag) {
  AdUnitRouter::LoadAndShow("banner_load_show", "948001");
  Run(0.6);
  ASSERT_NE(Find("AdOverlay/Banner"), nullptr);
  EXPECT_THAT(control().EventNames(AdKind::Banner), ElementsAre("OnBannerAdLoad", "OnAdShow"));
  EXPECT_FALSE(user().isBannerAdReady);
  EXPECT_THAT(log.lines, IsEmpty());

  ASSERT_TRUE(engine::PointerScript::ClickPath("AdOverlay/Banner/CloseBtn"));
  Run(0.6);
  EXPECT_THAT(log.lines, ElementsAre("kBannerAdShowMsg", "kAdPreloadMsg PAT_BANNER ready"));
  EXPECT_EQ(Find("AdOverlay/Banner"), nullptr) << "preloaded, not shown";
  ASSERT_TRUE(user().isBannerAdReady);

  ads->TryPlayPreLoadAd(PangleAdType::PAT_BANNER, "948001");
  Frame();
  EXPECT_NE(Find("AdOverlay/Banner"), nullptr);
  EXPECT_FALSE(user().isBannerAdReady) << "shown, it is used up";

  AdUnitRouter::Preload("banner_ad", "948001");
  Run(0.6);
  ASSERT_TRUE(user().isBannerAdReady);
  AdUnitRouter::CloseBanner();
  EXPECT_EQ(Find("AdOverlay/Banner"), nullptr);
  EXPECT_FALSE(user().isBannerAdReady) << "the removed banner cannot be shown any more";
  ads->TryPlayPreLoadAd(PangleAdType::PAT_BANNER, "948001");
  Run(0.6);
  EXPECT_NE(Find("AdOverlay/Banner"), nullptr) << "so the next request loads a new one";
}

TEST_F(AdUnitManagersTest, APreloadedSplashEndsOnceHoweverItEnds) {
  struct Case {
    const char* name;
    std::function<void(sdk::AdSdkControl&)> setup;
    const char* press;
    bool loadedAfter;
  };
  const Case cases[] = {
      {"skipped", [](sdk::AdSdkControl&) {}, "AdOverlay/Splash/SkipBtn", false},
      {"run out", [](sdk::AdSdkControl& c) { c.SetSplashSeconds(1.0f); }, nullptr, false},
      {"closed", [](sdk::AdSdkControl& c) { c.SetForcedOutcome(AdKind::Splash, AdOutcome::Close); }, nullptr, false},
      {"refused", [](sdk::AdSdkControl& c) { c.SetForcedOutcome(AdKind::Splash, AdOutcome::ShowFailed); }, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sdk::StandinSdks::ResetAll();
    sdk::AdSdk::Get().Init("5312640", "Tesmaru_android");
    router().ResetManagers();
    c.setup(control());
    AdUnitRouter::Preload("splash_ad", "949001");
    Run(0.5);
    ASSERT_TRUE(user().isSplashAdReady);
    ASSERT_TRUE(router().splash().isLoadSuccess());
    log.lines.clear();
    ads->TryPlayPreLoadAd(PangleAdType::PAT_SPLASH, "949001");
    Frame();
    if (c.press) {
      ASSERT_TRUE(engine::PointerScript::ClickPath(c.press));
    }
    Run(2.0);
    EXPECT_THAT(log.lines, ElementsAre("kSplashAdEndMsg"));
    EXPECT_EQ(Find("AdOverlay/Splash"), nullptr);
    EXPECT_EQ(router().splash().isLoadSuccess(), c.loadedAfter) << "a splash that was shown is used up";
  }
}

}  // namespace
}  // namespace tesmaru::test
