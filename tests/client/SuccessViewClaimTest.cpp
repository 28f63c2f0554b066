// The level-passed view's advert button against a scripted game server: the opening
// request, the rewarded video under the screen lock, the claim, and the reward view.
#include <gtest/gtest.h>

#include "RewardViewsFixture.h"
#include "client/game/SuccessView.h"
#include "client/rewards/RewardView.h"
#include "engine/ui/Text.h"

namespace tesmaru::test {
namespace {

class SuccessViewClaimTest : public RewardViewsFixture {
 protected:
  // The answer is queued before the click because the click sends the opening request. The helper
  // returns once that request has reached the server and its answer has settled, so tests start
  // with the video already playing.
  SuccessView* WinAndPressShowAd() {
    StartScene({{1, "1,1,一二三四", 1}});
    // Version 1 is the one whose advert panel is active; the panel is chosen when the view is
    // shown, so this has to come before ShowView.
    UserInfoManager::instance().clientVersion = 1;
    ViewManager::instance()->ShowView(ViewType::SuccessView, {});
    Frame();
    auto* view = dynamic_cast<SuccessView*>(View(ViewType::SuccessView));
    EXPECT_NE(view, nullptr);
    server.Script(Answer({{"code", 0}, {"videoKey", "vk-1"}, {"videoKey2", "reward-unit"}}));
    EXPECT_TRUE(engine::PointerScript::Click(view->m_ShowAdBtn.get()));
    EXPECT_TRUE(RunUntil([&] { return server.requestCount() >= 1; }));
    EXPECT_TRUE(Settle());
    return view;
  }
};

TEST_F(SuccessViewClaimTest, AWatchedVideoIsClaimedAndTheRewardViewReplacesThisOne) {
  UserInfoManager::instance().money = 100;
  SuccessView* view = WinAndPressShowAd();
  ASSERT_NE(view, nullptr);
  EXPECT_NE(server.received()[0].path.find("qelvorn_2/ad/startVideo"), std::string::npos);
  EXPECT_EQ(Sent(server.received()[0]), nlohmann::json({{"token", "tok-1"}}));
  ASSERT_EQ(ads.plays.size(), 1u);
  EXPECT_EQ(ads.plays[0].type, PangleAdType::PAT_REWARDAD);
  EXPECT_EQ(ads.plays[0].codeId, "reward-unit");
  // The lock count stays at 1 while the video plays; the failed-video test sees it fall back to 0.
  EXPECT_EQ(lockRef(), 1);
  EXPECT_TRUE(UserInfoManager::instance().isPlayAd);

  // A video closed early still claims; the server decides the coins.
  server.Script(Answer({{"code", 0}, {"money", 1600}, {"addMoney", 1500}}));
  // Ending the video triggers the claim, so its answer is scripted first. The money field is the
  // new total (100 + 1500 = 1600) and addMoney the gain: the reward view shows the gain, the board
  // the total.
  ads.End(AdCompleteType::ACT_CLOSE);
  ASSERT_TRUE(RunUntil([&] { return Shown(ViewType::RewardView); }));
  EXPECT_NE(server.received()[1].path.find("qelvorn_2/ad/videoComplete"), std::string::npos);
  EXPECT_FALSE(Shown(ViewType::SuccessView));
  auto* reward = dynamic_cast<RewardView*>(View(ViewType::RewardView));
  EXPECT_EQ(reward->m_AddMoneyText->text, "1500");
  EXPECT_EQ(UserInfoManager::instance().money, 1600);
  EXPECT_EQ(board->m_MoneyText->text, "1600") << "the board's coin label follows the claim";
}

TEST_F(SuccessViewClaimTest, AFailedVideoClaimsNothingAndTheViewStaysOpen) {
  SuccessView* view = WinAndPressShowAd();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(ads.plays.size(), 1u);
  ads.End(AdCompleteType::ACT_FAILED);
  EXPECT_EQ(lockRef(), 0);
  EXPECT_FALSE(UserInfoManager::instance().isPlayAd);
  // Leaves time for a mistaken claim to arrive; the single request counted afterwards is the
  // opening one.
  RunFor(150);
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_TRUE(Shown(ViewType::SuccessView));
  EXPECT_FALSE(Shown(ViewType::RewardView));
}

}  // namespace
}  // namespace tesmaru::test
