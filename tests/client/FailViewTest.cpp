// The level-failed view: revive only for a video watched to the end, the skip with
// placement 2, the version without adverts, and the banner.
#include <gtest/gtest.h>

#include "MainViewFixture.h"
#include "client/core/MsgType.h"
#include "client/ads/PangleAdManager.h"
#include "client/game/FailView.h"
#include "engine/ui/PointerScript.h"

namespace tesmaru::test {
namespace {

// Loses a level through the real board and then presses each way out of the failed view, checking
// what the board, the adverts and the user counters do. LoseLevel drives the board until its clock
// runs out and hands back the opened view; the tests click a button, step a frame and, where a
// video plays, end it by hand. The revive video and the banner are recorded in ads, while the
// skip's placement video goes through fullScreen. placed() tells a continued board from a
// restarted one.
class FailViewTest : public MainViewFixture {
 protected:
  // Plays the stored row 1 (two loose characters), places one, and lets the clock run out.
  FailView* LoseLevel() {
    StartScene({{1, "1,6,画龙点睛", 2}, {2, "1,11,一心一意", 2}});
    prefs().SetInt(PlayerPrefsConfig::kCurTplId, 1);
    prefs().SetInt(PlayerPrefsConfig::kCurLevel, 8);
    board->StartLevel();
    const PhraseCharData* d = Loose()[0];
    engine::PointerEventData data;
    // The drop point is the character's own finishing position, so IconUp counts it as placed; one
    // of the two loose characters then stays open and the level cannot be won.
    data.pointerCurrentRaycast.worldPosition = d->finishWorldPos;
    board->IconUp(TileOf(d), data);
    // One second more than the 30 the clock starts from.
    Seconds(31);
    auto* view = dynamic_cast<FailView*>(View(ViewType::FailView));
    EXPECT_TRUE(view && view->gameObject()->activeSelf());
    return view;
  }
  int placed() const {
    int n = 0;
    // isFinish counts as 0 or 1. A four-character idiom with two loose characters starts at 2 and
    // reaches 3 after LoseLevel's one placement.
    for (const PhraseCharData& d : board->phraseCharDatas()) n += d.isFinish;
    return n;
  }
};

struct ReviveCase {
  AdCompleteType outcome;
  bool revived;
};

class FailViewReviveTest : public FailViewTest, public ::testing::WithParamInterface<ReviveCase> {};

// The three outcomes other than ACT_COMPLETE must all end in a restart, and in all four cases the
// view closes and the clock is back at 30.
TEST_P(FailViewReviveTest, ReviveContinuesTheBoardOnlyAfterACompleteVideoAndRestartsOtherwise) {
  const ReviveCase c = GetParam();
  UserInfoManager& user = UserInfoManager::instance();
  user.clientVersion = 1;
  user.fullvideoId = "full-1";
  user.fullVideoCounter = 12;
  // The revive video ignores the cadence: no interval, not switched on.
  FailView* view = LoseLevel();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->m_AdPanel->activeSelf());
  EXPECT_FALSE(view->m_PurePanel->activeSelf());
  // Seeded before the click so that a restart draws from a known state; the check below seeds
  // again with 3 and repeats the first draw.
  engine::Random::InitState(3);

  ASSERT_TRUE(engine::PointerScript::Click(view->m_ReviveBtn.get()));
  Frame();
  ASSERT_EQ(ads.plays.size(), 1u);
  EXPECT_EQ(ads.plays[0].type, PangleAdType::PAT_FULLSCREEN);
  EXPECT_EQ(ads.plays[0].codeId, "full-1");
  EXPECT_TRUE(user.isPlayAd);
  EXPECT_EQ(user.fullVideoCounter, 0);
  EXPECT_TRUE(view->gameObject()->activeSelf());

  // Until this call the view stays open and isPlayAd is set; the outcome takes effect at once,
  // with no frame in between.
  ads.End(c.outcome);
  EXPECT_FALSE(user.isPlayAd);
  EXPECT_FALSE(view->gameObject()->activeSelf());
  EXPECT_TRUE(board->canKeepTime());
  EXPECT_EQ(board->timeCounter(), 30.0f);
  EXPECT_EQ(board->curLevel(), 8);
  if (c.revived) {
    EXPECT_EQ(board->curTplId(), 1);
    // Two fixed characters plus the one placed before the loss survive the revive; a restart would
    // show 2.
    EXPECT_EQ(placed(), 3);
  } else {
    // A new draw of the row with a fresh scatter.
    engine::Random::InitState(3);
    EXPECT_EQ(board->curTplId(), 1 + engine::Random::Range(0, 2));
    EXPECT_EQ(placed(), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, FailViewReviveTest,
                         ::testing::Values(ReviveCase{AdCompleteType::ACT_COMPLETE, true},
                                           ReviveCase{AdCompleteType::ACT_SKIP, false},
                                           ReviveCase{AdCompleteType::ACT_FAILED, false},
                                           ReviveCase{AdCompleteType::ACT_CLOSE, false}),
                         [](const auto& info) { return std::string(AdCompleteTypeName(info.param.outcome)); });

TEST_F(FailViewTest, SkipRestartsAtOnceUnlessPlacement2IsDueThenAfterItsVideo) {
  UserInfoManager& user = UserInfoManager::instance();
  user.clientVersion = 1;
  user.bannerAdId = "banner-1";
  user.fullvideoId = "full-1";
  user.fullVideoIntervals = {60, 30};
  user.fullAdTypes = {1, 4};
  FailView* view = LoseLevel();
  ASSERT_EQ(ads.plays.size(), 1u);
  EXPECT_EQ(ads.plays[0].type, PangleAdType::PAT_BANNER);
  EXPECT_EQ(ads.plays[0].codeId, "banner-1");

  // Placement 2 is off: no video, the restart and the close at once.
  user.fullVideoCounter = 45;
  int restarts = 0;
  auto count = MessageManager::Handler::FromCallable([&restarts](const MessageManager::Payload&) { ++restarts; });
  MessageManager::instance().RegisterActionByMsgType(MsgType::MainViewMsg::kRestartLevel, count);
  ASSERT_TRUE(engine::PointerScript::Click(view->m_SkipBtn.get()));
  Frame();
  EXPECT_EQ(restarts, 1);
  EXPECT_TRUE(fullScreen.codeIds.empty());
  EXPECT_FALSE(view->gameObject()->activeSelf());
  EXPECT_EQ(ads.bannerCloses, 1);

  // Placement 2 due: the video plays first, the restart follows its end.
  user.fullAdTypes = {2};
  user.fullVideoCounter = 30;
  // The first skip has already restarted the level, so letting its clock run out again is enough
  // to reopen the view.
  Seconds(31);
  ASSERT_TRUE(view->gameObject()->activeSelf());
  ASSERT_TRUE(engine::PointerScript::Click(view->m_SkipBtn.get()));
  Frame();
  EXPECT_EQ(fullScreen.codeIds.size(), 1u);
  EXPECT_EQ(user.fullVideoCounter, 0);
  // Still the restart of the first skip: the second one waits for the video's end, which brings
  // the count to 2.
  EXPECT_EQ(restarts, 1);
  EXPECT_TRUE(view->gameObject()->activeSelf());
  fullScreen.End();
  EXPECT_EQ(restarts, 2);
  EXPECT_FALSE(user.isPlayAd);
  EXPECT_FALSE(view->gameObject()->activeSelf());
}

TEST_F(FailViewTest, WithoutAdvertsOnlyThePurePanelShowsAndItsButtonRestarts) {
  // The id is present, so the empty ads.plays below cannot come from a missing banner id.
  UserInfoManager::instance().bannerAdId = "banner-1";
  FailView* view = LoseLevel();
  EXPECT_TRUE(view->m_PurePanel->activeSelf());
  EXPECT_FALSE(view->m_AdPanel->activeSelf());
  EXPECT_TRUE(ads.plays.empty());
  engine::Random::InitState(3);
  ASSERT_TRUE(engine::PointerScript::Click(view->m_PureReviveBtn.get()));
  Frame();
  EXPECT_FALSE(view->gameObject()->activeSelf());
  EXPECT_TRUE(ads.plays.empty());
  EXPECT_EQ(ads.bannerCloses, 0);
  EXPECT_EQ(board->curLevel(), 8);
  // Both stored rows leave two of four characters loose, so 2 holds whichever row the restart
  // draws.
  EXPECT_EQ(placed(), 2);
  EXPECT_TRUE(board->canKeepTime());
}

}  // namespace
}  // namespace tesmaru::test

namespace tesmaru::test {
namespace {

TEST_F(FailViewTest, BeforeTheAdLayerIsSetUpTheReviveEndsAsClosedAndRestarts) {
  // The real orchestrator, its SDK not initialised, answers ACT_CLOSE at once.
  GameAdvertiser::Install(nullptr);
  engine::GameObject* adRoot = engine::GameObject::Create("PangleAdManager");
  adRoot->AddComponent<PangleAdManager>();
  UserInfoManager::instance().clientVersion = 1;
  FailView* view = LoseLevel();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(engine::PointerScript::Click(view->m_ReviveBtn.get()));
  Frame();
  EXPECT_FALSE(UserInfoManager::instance().isPlayAd);
  EXPECT_FALSE(view->gameObject()->activeSelf());
  EXPECT_EQ(placed(), 2);
  EXPECT_TRUE(board->canKeepTime());
}

}  // namespace
}  // namespace tesmaru::test
