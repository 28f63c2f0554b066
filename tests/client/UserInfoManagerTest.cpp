/*
 * These tests check how account data from the server is stored and how full-screen video
 * placements are decided and played. The first group feeds JSON and comma-separated text to the
 * parsing calls and reads the public members back. The second sets up intervals, switched-on
 * placements, an ad id and a fake player, then moves a counter to make a placement due. The fake
 * keeps each end callback, so a test can look at the state while a video is running and again
 * after it has ended.
 */
#include "client/account/UserInfoManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

using tesmaru::UserInfoManager;

namespace {

// Gives each test its own instance, so values set by one test do not reach the next.
struct FreshUserInfo : UserInfoManager {};

// Stands in for the ad orchestrator: remembers each request and ends it when told.
struct FakeAdPlayer : tesmaru::IFullScreenAdPlayer {
  struct Request {
    bool directShow;
    std::string codeId;
    // Held until the test calls it, which is what marks the video as finished.
    std::function<void()> onEnded;
  };
  std::vector<Request> requests;
  void PlayFullScreenVideo(bool directShow, const std::string& codeId, std::function<void()> onEnded) override {
    requests.push_back({directShow, codeId, std::move(onEnded)});
  }
};

TEST(UserInfoManagerTest, WithdrawalOptionsAreOrderedByPrice) {
  FreshUserInfo user;
  user.redPacketSysList().push_back({});  // replaced, not appended to
  user.FillRedPacketSysList(nlohmann::json::parse(R"([
      {"id":3,"cashName":"5元","allCount":1,"dailyCount":1,"needMoney":50000,"isCheck":true},
      {"id":1,"cashName":"0.3元","allCount":1,"dailyCount":1,"needMoney":3000,"isCheck":false},
      {"id":2,"cashName":"0.5元","allCount":3,"dailyCount":1,"needMoney":5000},
      {"id":4,"cashName":"0.5元b","allCount":3,"dailyCount":1,"needMoney":5000}])"));
  // A reference, not a copy: the later fills are checked through it as well, so each fill has to
  // change this same list.
  const auto& list = user.redPacketSysList();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].id, 1);
  EXPECT_EQ(list[0].cashName, "0.3元");
  EXPECT_EQ(list[1].id, 2) << "equal prices keep the server's order";
  EXPECT_EQ(list[2].id, 4);
  EXPECT_EQ(list[3].id, 3);
  EXPECT_TRUE(list[3].isCheck);
  EXPECT_EQ(list[3].allCount, 1);

  user.FillRedPacketSysList(nlohmann::json(R"([{"id":9,"needMoney":1}])"));  // a string holding the array
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, 9);
  user.FillRedPacketSysList(nlohmann::json::array());
  EXPECT_TRUE(list.empty());
}

// The cut comes before the sort. Prices fall from 10000 at id 0 to 1 at id 9999, so the first
// hundred rows are ids 0 to 99 with prices 10000 to 9901. Sorted by price, id 99 leads and id 0 is
// last; sorting first would have put id 9999 in front.
TEST(UserInfoManagerTest, AnAnswerWithThousandsOfOptionsKeepsTheFirstHundredSorted) {
  FreshUserInfo user;
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 0; i < 10000; ++i) rows.push_back({{"id", i}, {"needMoney", 10000 - i}});
  engine::LogCapture log;
  user.FillRedPacketSysList(rows);
  const auto& list = user.redPacketSysList();
  ASSERT_EQ(list.size(), UserInfoManager::kMaxWithdrawalOptions);
  EXPECT_EQ(list.front().id, 99);
  EXPECT_EQ(list.back().id, 0);
  EXPECT_TRUE(log.Contains("cashConfigList has 10000 options; only the first 100 are used"));
}

// An empty part is dropped, not read as zero, so the values after it move up: in "30,,60," the 60
// lands at index 1.
TEST(UserInfoManagerTest, IntListsSkipEmptyParts) {
  EXPECT_EQ(UserInfoManager::ParseIntList("30,,60,"), (std::vector<int>{30, 60}));
  EXPECT_EQ(UserInfoManager::ParseIntList(""), std::vector<int>{});
  EXPECT_EQ(UserInfoManager::ParseIntList("1,2,3,4"), (std::vector<int>{1, 2, 3, 4}));
}

TEST(UserInfoManagerTest, LoginAnswersFillOnlyTheMembersTheyCarry) {
  FreshUserInfo user;
  // The answer below has no key for this member, so the 11 must still be there afterwards.
  user.todayCollect = 11;
  user.ApplyLoginResult(nlohmann::json::parse(R"({"code":0,"money":1200,"nickname":"小明","headimgurl":"https://a/b.png",
      "token":"t0k","luckTime":3,"userId":42,"usableNum":7,"collectStatus":1,"shareUrl":"https://s/1"})"));
  EXPECT_EQ(user.money, 1200);
  EXPECT_EQ(user.nickName, "小明");
  EXPECT_EQ(user.wechatAvatar, "https://a/b.png");
  EXPECT_EQ(user.token, "t0k");
  // Some keys differ from the members they fill: luckTime goes to turntableNum and headimgurl to
  // wechatAvatar.
  EXPECT_EQ(user.turntableNum, 3);
  EXPECT_EQ(user.userId, 42);
  EXPECT_EQ(user.todayCollect, 11);
  EXPECT_EQ(user.usableNum, 7);
  EXPECT_EQ(user.collectStatus, 1);
  EXPECT_EQ(user.shareUrl, "https://s/1");
}

// The registrar is called even when the id has not changed, so two equal calls give two
// registrations.
TEST(UserInfoManagerTest, SettingTheWechatAppIdRegistersItEveryTime) {
  FreshUserInfo user;
  std::vector<std::string> registered;
  user.SetWxAppIdRegistrar([&](const std::string& id) { registered.push_back(id); });
  user.setWxAppId("wx0123456789abcdef");
  user.setWxAppId("wx0123456789abcdef");
  EXPECT_EQ(user.wxAppId(), "wx0123456789abcdef");
  EXPECT_EQ(registered.size(), 2u);
}

// Placements count from 1 and take the interval at index placement minus 1: placement 1 needs 30
// and placement 3 needs 90. Placement 2 has an interval but is not switched on, and 4 is switched
// on without an interval, so neither can become due.
class FullScreenPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user.SetFullScreenAdPlayer(&ads);
    user.fullVideoIntervals = {30, 60, 90};
    user.fullAdTypes = {1, 3, 4};
    user.fullvideoId = "full-unit";
  }
  FreshUserInfo user;
  FakeAdPlayer ads;
};

// Reaching the interval is enough: placement 1 is not due at 29 but is at 30 and stays so at 31.
// Numbers outside the configured ones, such as 0 and 5, are simply not due, however high the
// counter.
TEST_F(FullScreenPlacementTest, DueWhenTheCounterReachesTheIntervalOfASwitchedOnPlacement) {
  struct Case {
    int placement;
    int counter;
    bool due;
  };
  const Case cases[] = {
      {1, 29, false}, {1, 30, true},  {1, 31, true},
      {2, 500, false},              // not switched on
      {3, 90, true},  {3, 89, false},
      {4, 1000, false},             // switched on but the server gave only three intervals
      {0, 1000, false}, {5, 1000, false},
  };
  for (const auto& c : cases) {
    user.fullVideoCounter = c.counter;
    EXPECT_EQ(user.IsFullScreenPlacementDue(c.placement), c.due) << c.placement << " at " << c.counter;
  }
  // Without an ad id the placement is skipped: the caller goes on, no video is asked for.
  user.fullVideoCounter = 1000;
  user.fullvideoId.clear();
  EXPECT_FALSE(user.IsFullScreenPlacementDue(1));
  int continued = 0;
  // False means no video was started, and the continuation has already run by the time the call
  // returns. A caller must therefore not continue a second time on false.
  EXPECT_FALSE(user.TryPlayFullScreenPlacement(1, [&] { ++continued; }));
  EXPECT_EQ(continued, 1);
  EXPECT_FALSE(user.isPlayAd);
  EXPECT_TRUE(ads.requests.empty());
  user.fullvideoId = "full-unit";
  user.SetFullScreenAdPlayer(nullptr);
  EXPECT_FALSE(user.IsFullScreenPlacementDue(1));  // no ad layer yet
}

TEST_F(FullScreenPlacementTest, ADuePlacementPlaysResetsTheCounterAtOnceAndContinuesAfterTheVideo) {
  user.fullVideoCounter = 45;
  user.isFullScreenAdReady = true;
  int continued = 0;
  // A counter of 45 is past the interval of 30, so a video is requested and the continuation is
  // held back until it ends.
  EXPECT_TRUE(user.TryPlayFullScreenPlacement(1, [&] { ++continued; }));
  ASSERT_EQ(ads.requests.size(), 1u);
  // directShow follows isFullScreenAdReady: true here, false in the second request below.
  EXPECT_TRUE(ads.requests[0].directShow);
  EXPECT_EQ(ads.requests[0].codeId, "full-unit");
  // Reset when the video is requested, not when it ends, so the same placement is not due again
  // while it plays.
  EXPECT_EQ(user.fullVideoCounter, 0);
  EXPECT_TRUE(user.isPlayAd);
  EXPECT_EQ(continued, 0);

  ads.requests[0].onEnded();
  EXPECT_FALSE(user.isPlayAd);
  EXPECT_EQ(continued, 1);

  // Not due now: the caller goes straight on and no video is asked for.
  EXPECT_FALSE(user.TryPlayFullScreenPlacement(1, [&] { ++continued; }));
  // The counter is still 0, below 30, so the continuation ran directly and took the count from 1
  // to 2.
  EXPECT_EQ(continued, 2);
  EXPECT_EQ(ads.requests.size(), 1u);

  user.fullVideoCounter = 90;
  user.isFullScreenAdReady = false;
  // A null continuation is accepted. The end callback must cope with it and still clear isPlayAd,
  // as checked below.
  EXPECT_TRUE(user.TryPlayFullScreenPlacement(3, nullptr));
  ASSERT_EQ(ads.requests.size(), 2u);
  EXPECT_FALSE(ads.requests[1].directShow);  // nothing cached: load and show
  ads.requests[1].onEnded();
  EXPECT_FALSE(user.isPlayAd);
}

}  // namespace
