// The lucky wheel: its prize bands, a whole draw against a scripted server (draw request,
// full-screen and rewarded videos, the claim, the two-second spin, the reward view), and
// the ways a draw stops early.
#include <gtest/gtest.h>

#include <cmath>

#include "RewardViewsFixture.h"
#include "client/rewards/RewardView.h"
#include "client/rewards/TurntableView.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace tesmaru::test {
namespace {

// Tests the mapping from prize to angle through static calls, and the whole draw through the view
// itself: it is shown by ViewManager, its buttons are clicked and time is stepped. A draw needs a
// fixed order: script the server's answer, call Draw, then invoke the recorded rewarded-video
// callback by hand, since that callback is what sends the claim. Counts and money live in the
// UserInfoManager singleton, so values carry over between the steps and cases of a test.
TEST(TurntableAngleTest, EachPrizeHasItsBandAndEveryAngleOfTheBandCanComeUp) {
  struct Case {
    int addMoney;
    int min;
    int max;
  };
  // The amounts sit on both sides of each band edge: 500 and 501, 1999 and 2000. Zero and negative
  // prizes share the lowest band. The top band runs past a full turn, so 390 points the same way
  // as 30.
  for (const Case& c : {Case{-5, 100, 200}, Case{0, 100, 200}, Case{500, 100, 200}, Case{501, 38, 95},
                        Case{1999, 38, 95}, Case{2000, 270, 390}, Case{100000, 270, 390}}) {
    SCOPED_TRACE(c.addMoney);
    const TurntableView::AngleRange range = TurntableView::AngleRangeFor(c.addMoney);
    EXPECT_EQ(range.min, c.min);
    EXPECT_EQ(range.max, c.max);
    engine::Random::InitState(static_cast<uint32_t>(c.addMoney + 11));
    bool sawMin = false;
    bool sawMax = false;
    // The widest band, 270 to 390, holds 121 whole angles, so with evenly spread picks each end
    // should turn up about 33 times in 4000. The seed set above makes the outcome repeatable.
    for (int i = 0; i < 4000; ++i) {
      const int angle = TurntableView::ChooseAngle(c.addMoney);
      ASSERT_GE(angle, c.min);
      ASSERT_LE(angle, c.max);
      sawMin |= angle == c.min;
      sawMax |= angle == c.max;
    }
    EXPECT_TRUE(sawMin && sawMax) << "both ends of the band are included";
  }
}

// Counts the balance refreshes sent on the bus.
struct MoneyListener {
  int count = 0;
  void OnMoney(const MessageManager::Payload&) { ++count; }
  // Each call builds a new handler bound to this object. The test calls it once to register and
  // once to remove, so removal depends on two separately built handlers comparing equal.
  MessageManager::Handler handler() { return MessageManager::Handler::Bind<&MoneyListener::OnMoney>(this); }
};

class TurntableViewTest : public RewardViewsFixture {
 protected:
  TurntableView* ShowWheel() {
    ViewManager::instance()->ShowView(ViewType::TurntableView, {});
    Frame();
    return dynamic_cast<TurntableView*>(View(ViewType::TurntableView));
  }
  // Folds the angle into one turn so it can be compared with a band. fmod keeps the sign of its
  // input, so -30 stays -30 and needs 360 added to become 330.
  static float PointerZ(TurntableView* view) {
    float z = view->m_PointerTran->localEulerAngles().z;
    z = std::fmod(z, 360.0f);
    return z < 0 ? z + 360.0f : z;
  }
  // Presses draw and waits for the draw request's answer to be handled.
  void Draw(TurntableView* view) {
    // Counted before the click, so that requests from earlier draws cannot satisfy the wait below.
    const std::size_t before = server.requestCount();
    ASSERT_TRUE(engine::PointerScript::Click(view->m_RewardBtn.get()));
    ASSERT_TRUE(RunUntil([&] { return server.requestCount() > before; }));
    ASSERT_TRUE(Settle());
  }
};

TEST_F(TurntableViewTest, ADrawPlaysBothVideosClaimsAndSpinsForTwoSecondsToTheRewardView) {
  StartScene({{1, "1,1,一二三四", 1}});
  UserInfoManager& user = UserInfoManager::instance();
  user.clientVersion = 1;
  user.bannerAdId = "banner-1";
  user.fullvideoId = "full-1";
  user.isFullScreenAdReady = true;
  user.turntableNum = 3;
  user.money = 4000;
  user.todayCollect = 12;
  MoneyListener money;
  MessageManager::instance().RegisterActionByMsgType(MsgType::GlobalMsg::kUpdateMoneyMsg, money.handler());

  TurntableView* view = ShowWheel();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->m_TurntableNumText->text, "3");
  ASSERT_EQ(ads.preloads.size(), 1u);
  EXPECT_EQ(ads.preloads[0].type, PangleAdType::PAT_BANNER);
  EXPECT_EQ(ads.preloads[0].codeId, "banner-1");

  // videoKey2 has two uses: it is the ad unit of the rewarded video, and it goes back to the
  // server in the claim.
  server.Script(Answer({{"code", 0}, {"videoKey", "vk-9"}, {"videoKey2", "reward-unit"}, {"luckTime", 2}}));
  Draw(view);
  ASSERT_EQ(ads.plays.size(), 2u);
  EXPECT_EQ(ads.plays[0].type, PangleAdType::PAT_FULLSCREEN_DIRECTSHOW);
  EXPECT_EQ(ads.plays[0].codeId, "full-1");
  EXPECT_FALSE(ads.plays[0].callBack) << "the full-screen video of a draw has no callback";
  EXPECT_EQ(ads.plays[1].type, PangleAdType::PAT_REWARDAD);
  EXPECT_EQ(ads.plays[1].codeId, "reward-unit");
  EXPECT_EQ(Sent(server.received()[0]), nlohmann::json({{"token", "tok-1"}}));
  EXPECT_NE(server.received()[0].path.find("qelvorn_2/ad/luckyDraw"), std::string::npos);
  EXPECT_EQ(user.turntableNum, 2);
  EXPECT_EQ(view->m_TurntableNumText->text, "2");
  EXPECT_TRUE(user.isPlayAd);
  EXPECT_EQ(lockRef(), 1) << "the video holds the screen lock";

  // Scripted before the callback runs, because the callback triggers the claim. The prize of 1999
  // is the top of the 501 to 1999 band, so the pointer must stop between 38 and 95. The answer
  // leaves out todayCollect on purpose of the check further down.
  server.Script(Answer({{"code", 0}, {"money", 5999}, {"addMoney", 1999}, {"usableNum", 7}, {"addSavingPotMoney", 30}}));
  // A skipped video still leads to a claim, and the id passed here arrives there as clientAdId.
  ads.plays[1].callBack(AdCompleteType::ACT_SKIP, "ad-77");
  EXPECT_FALSE(user.isPlayAd);
  ASSERT_TRUE(RunUntil([&] { return view->turntabling(); }));
  // ordered_json keeps the keys as they were sent, so the dump below also pins their order; plain
  // json would sort them.
  const nlohmann::ordered_json claim = nlohmann::ordered_json::parse(*DesProtect::ToDESDecrypt(server.received()[1].param, kKey));
  EXPECT_EQ(claim.dump(),
            R"({"token":"tok-1","videoKey":"vk-9","videoKey2":"reward-unit","clientAdId":"ad-77","clientTime":""})");
  EXPECT_EQ(user.money, 5999);
  EXPECT_EQ(money.count, 1);
  EXPECT_EQ(user.usableNum, 7);
  EXPECT_EQ(user.todayCollect, 12) << "a figure the answer lacks stays";
  EXPECT_EQ(notices.tips, std::vector<std::string>{"获得储钱罐金币: 30"});

  // Spinning: back and draw do nothing.
  ASSERT_TRUE(engine::PointerScript::Click(view->m_BackBtn.get()));
  ASSERT_TRUE(engine::PointerScript::Click(view->m_RewardBtn.get()));
  // 1.85 s here and 0.2 s below bracket the two-second end of the spin.
  Seconds(1.85);
  EXPECT_TRUE(Shown(ViewType::TurntableView));
  EXPECT_TRUE(view->turntabling());
  EXPECT_FALSE(Shown(ViewType::RewardView));
  EXPECT_EQ(server.requestCount(), 2u);
  EXPECT_EQ(ads.plays.size(), 2u);

  Seconds(0.2);
  EXPECT_FALSE(view->turntabling());
  EXPECT_FALSE(Shown(ViewType::TurntableView));
  ASSERT_TRUE(Shown(ViewType::RewardView));
  EXPECT_EQ(ads.bannerCloses, 1);
  // The view is already hidden but its pointer is still read, so hiding must not destroy the view
  // object.
  const float z = PointerZ(view);
  EXPECT_GE(z, 38.0f - 0.01f);
  EXPECT_LE(z, 95.0f + 0.01f);
  EXPECT_NEAR(z, std::round(z), 0.01f) << "the pointer rests on a whole degree";
  auto* reward = dynamic_cast<RewardView*>(View(ViewType::RewardView));
  EXPECT_EQ(reward->m_AddMoneyText->text, "1999");

  // The next showing starts from rest with the current count.
  view = ShowWheel();
  EXPECT_EQ(PointerZ(view), 0.0f);
  EXPECT_EQ(view->m_TurntableNumText->text, "2");
  // The listener is a local variable, so its handler has to leave the bus before the test returns.
  MessageManager::instance().RemoveActionByMsgType(MsgType::GlobalMsg::kUpdateMoneyMsg, money.handler());
}

// The draw count is not set here; the test relies on the fixture starting with none left.
TEST_F(TurntableViewTest, NoDrawsLeftOnlyTellsThePlayer) {
  StartScene({{1, "1,1,一二三四", 1}});
  TurntableView* view = ShowWheel();
  ASSERT_TRUE(engine::PointerScript::Click(view->m_RewardBtn.get()));
  RunFor(200);
  EXPECT_EQ(notices.tips, std::vector<std::string>{"今日抽奖次数已用完，明天再来吧"});
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(ads.plays.empty());
  ASSERT_TRUE(engine::PointerScript::Click(view->m_BackBtn.get()));
  Frame();
  EXPECT_FALSE(Shown(ViewType::TurntableView));
}

TEST_F(TurntableViewTest, ADrawThatEndsEarlyNeverSpins) {
  StartScene({{1, "1,1,一二三四", 1}});
  UserInfoManager& user = UserInfoManager::instance();

  struct Case {
    const char* what;
    nlohmann::json drawAnswer;
    // The rewarded video's outcome when one is played, and the claim's answer.
    AdCompleteType outcome;
    nlohmann::json claimAnswer;
    int turntableNum;
    std::string counter;
    std::size_t requests;
    std::vector<std::string> tips;
  };
  // The counter separates the cases. It stays at 3 while the answer names no video to play, and
  // drops to 2 once one is named, so a failed video or a refused claim has still used up a draw.
  // Only the last case reaches a second request.
  const Case cases[] = {
      {"the server refuses the draw", {{"code", 5}, {"errorMsg", "抽奖次数不足"}}, AdCompleteType::ACT_COMPLETE, {}, 3,
       "3", 1, {"抽奖次数不足"}},
      {"no video named", {{"code", 0}, {"videoKey", "vk"}, {"luckTime", 0}}, AdCompleteType::ACT_COMPLETE, {}, 3, "3", 1, {}},
      {"the video fails", {{"code", 0}, {"videoKey", "vk"}, {"videoKey2", "unit"}, {"luckTime", 2}},
       AdCompleteType::ACT_FAILED, {}, 2, "2", 1, {}},
      {"the claim is refused", {{"code", 0}, {"videoKey", "vk"}, {"videoKey2", "unit"}, {"luckTime", 2}},
       AdCompleteType::ACT_CLOSE, {{"code", 7}, {"errorMsg", "视频已领取"}}, 2, "2", 2, {"视频已领取"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // User data and recorded calls outlive a case, so they are reset here; the server's request
    // count is compared with its starting value instead.
    user.turntableNum = 3;
    ads.plays.clear();
    notices.tips.clear();
    const std::size_t before = server.requestCount();
    TurntableView* view = ShowWheel();
    engine::LogCapture log;
    server.Script(Answer(c.drawAnswer));
    Draw(view);
    if (ads.plays.size() == 2) {
      if (c.requests == 2) server.Script(Answer(c.claimAnswer));
      ads.plays[1].callBack(c.outcome, "");
      EXPECT_EQ(lockRef(), c.outcome == AdCompleteType::ACT_FAILED ? 0 : 1) << "only the claim request locks now";
      if (c.requests == 2) {
        ASSERT_TRUE(RunUntil([&] { return server.requestCount() == before + 2; }));
      }
      ASSERT_TRUE(Settle());
    }
    RunFor(100);
    EXPECT_EQ(server.requestCount() - before, c.requests);
    EXPECT_EQ(user.turntableNum, c.turntableNum);
    EXPECT_EQ(view->m_TurntableNumText->text, c.counter);
    EXPECT_EQ(notices.tips, c.tips);
    EXPECT_FALSE(user.isPlayAd);
    EXPECT_EQ(lockRef(), 0);
    // Longer than a full spin, so one started by mistake would have ended and opened the reward
    // view by now.
    Seconds(2.5);
    EXPECT_FALSE(view->turntabling());
    EXPECT_TRUE(Shown(ViewType::TurntableView)) << "the wheel stays open";
    EXPECT_FALSE(Shown(ViewType::RewardView));
    if (c.drawAnswer.contains("videoKey") && !c.drawAnswer.contains("videoKey2")) {
      EXPECT_EQ(log.Count("RequestPlayAdResultHander ---- No Video Key"), 1);
    }
    view->HideView();
  }
}

}  // namespace
}  // namespace tesmaru::test
