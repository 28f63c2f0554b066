// The rewarded-video claim against a scripted server: which outcomes are claimed, what the
// claim reports, the screen lock, the saving-pot tip, and the openings that play nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CashServerScript.h"
#include "client/game/GameAdvertiser.h"
#include "client/rewards/RewardClaim.h"
#include "engine/core/Log.h"
#include "support/ProtocolFixture.h"

namespace tesmaru::test {
namespace {

// Keeps the rewarded videos asked for; the test ends them.
class VideoRecorder : public IGameAdvertiser {
 public:
  // One request for a video. The callback is kept with it so that the test can end the video
  // whenever it likes, even after the claim that asked for it is gone.
  struct Play {
    PangleAdType type;
    std::string codeId;
    PangleVideoCallBack callBack;
  };
  void PlayAdByType(PangleAdType type, PangleVideoCallBack callBack, const std::string& codeId) override {
    plays.push_back({type, codeId, std::move(callBack)});
  }
  void TryPlayPreLoadAd(PangleAdType, const std::string&) override {}
  void CloseNative() override {}
  void CloseBanner() override {}
  // Ends the most recent video, so at least one must have been asked for; back() on an empty
  // vector is undefined. The entry stays in the list afterwards.
  void End(AdCompleteType outcome, const std::string& message) { plays.back().callBack(outcome, message); }
  std::vector<Play> plays;
};

// Drives a RewardClaim through the real request queue, with a scripted server on one side and a
// recorder of videos on the other. A test queues the answers, opens the claim, waits for a play to
// be recorded, ends it and then looks at the player's figures, the tips and the screen lock.
class ClaimTest : public ProtocolFixture {
 protected:
  void SetUp() override {
    ProtocolFixture::SetUp();
    manager().Restart();
    GameAdvertiser::Install(&videos);
    UserInfoManager& user = UserInfoManager::instance();
    // Must be the key the scripted server uses, or neither side could read the other's messages.
    user.encryptKey = CashServerScript::kKey;
    user.token = "tok-1";
    // UserInfoManager is a single object shared by all tests, so the figures they compare are set
    // afresh here and not taken from whatever ran before.
    user.money = 100;
    user.isPlayAd = false;
    user.todayCollect = 7;
    user.usableNum = 8;
    user.collectStatus = 0;
    MessageManager::instance().RegisterActionByMsgType(MsgType::GlobalMsg::kUpdateMoneyMsg,
                                                       MessageManager::Handler::Bind<&ClaimTest::OnMoney>(this));
  }
  void TearDown() override {
    // The handler is bound to this fixture, so it has to be removed with the same binding before
    // the fixture is destroyed; a later money message would otherwise call into freed memory.
    MessageManager::instance().RemoveActionByMsgType(MsgType::GlobalMsg::kUpdateMoneyMsg,
                                                     MessageManager::Handler::Bind<&ClaimTest::OnMoney>(this));
    GameAdvertiser::Install(nullptr);
    ProtocolFixture::TearDown();
  }
  void OnMoney(const MessageManager::Payload&) { ++moneyMsgs; }

  // Options that note the amount of each reported claim. The lambda holds the fixture's pointer,
  // so a claim made with them must not outlive the fixture.
  RewardClaim::Options Recording() {
    RewardClaim::Options options;
    options.onClaimed = [this](int addMoney) { claimed.push_back(addMoney); };
    return options;
  }
  CashServerScript server;
  VideoRecorder videos;
  std::vector<int> claimed;
  int moneyMsgs = 0;
};

TEST_F(ClaimTest, EveryOutcomeButAFailureIsClaimedWithTheKeysOfTheOpening) {
  struct Case {
    AdCompleteType outcome;
    bool claims;
  };
  for (const Case c : {Case{AdCompleteType::ACT_COMPLETE, true}, Case{AdCompleteType::ACT_SKIP, true},
                       Case{AdCompleteType::ACT_CLOSE, true}, Case{AdCompleteType::ACT_FAILED, false}}) {
    SCOPED_TRACE(std::string(AdCompleteTypeName(c.outcome)));
    // The four cases share one fixture, so the records are emptied each time; otherwise the first
    // case's video would end the wait for the second one at once.
    server.ClearSent();
    videos.plays.clear();
    claimed.clear();
    moneyMsgs = 0;
    UserInfoManager& user = UserInfoManager::instance();
    user.money = 100;

    server.Reply("ad/startVideo", R"({"code":0,"videoKey":"vk-9","videoKey2":"unit-3"})");
    // Queued for the failed video as well: a claim sent by mistake would then be paid and show up
    // in the checks on the balance and on the claimed list.
    server.Reply("ad/videoComplete", R"({"code":0,"money":260,"addMoney":160})");
    // Someone else's lock count, which a second release by the claim would eat.
    ScreenManager::instance().Lock(true);
    RewardClaim claim(Recording());
    claim.RequestOpen();
    ASSERT_TRUE(RunUntil([&] { return !videos.plays.empty(); }));
    EXPECT_EQ(videos.plays[0].type, PangleAdType::PAT_REWARDAD);
    EXPECT_EQ(videos.plays[0].codeId, "unit-3");
    EXPECT_EQ(user.videoKey, "vk-9");
    EXPECT_EQ(user.videoMid, "unit-3");
    // The request for the opening holds a lock of its own while under way, so the count is 3 at
    // most and settles at 2: the one taken above and the video's. The result of the wait is not
    // asserted, as the next line reports the count.
    RunUntil([&] { return manager().queueSize() == 0 && lockRef() == 2; }, 2000);
    EXPECT_EQ(lockRef(), 2);  // the video's own lock; the opening request's is gone
    EXPECT_TRUE(user.isPlayAd);

    // The text handed over with the outcome travels on to the server as clientAdId in the claim.
    videos.End(c.outcome, "ad-src-42");
    EXPECT_FALSE(user.isPlayAd);
    if (c.claims) {
      ASSERT_TRUE(RunUntil([&] { return !claimed.empty(); }));
      const auto sent = server.Sent("ad/videoComplete");
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].dump(),
                R"({"token":"tok-1","videoKey":"vk-9","videoKey2":"unit-3","clientAdId":"ad-src-42","clientTime":""})");
      EXPECT_EQ(claimed, std::vector<int>{160});
      EXPECT_EQ(user.money, 260);
      EXPECT_EQ(moneyMsgs, 1);
    } else {
      // Nothing is expected to happen, so there is no event to wait for; the run gives a wrong
      // claim time to arrive before the checks.
      RunFor(150);
      EXPECT_TRUE(server.Sent("ad/videoComplete").empty());
      EXPECT_TRUE(claimed.empty());
      EXPECT_EQ(user.money, 100);
    }
    RunUntil([&] { return manager().queueSize() == 0; }, 2000);
    RunFor(50);
    EXPECT_EQ(lockRef(), 1);  // the video's lock released exactly once
    // Gives back the lock this loop took, so that the next case starts from zero.
    ScreenManager::instance().UnLock();
    EXPECT_EQ(server.Sent("ad/startVideo").at(0).dump(), R"({"token":"tok-1"})");
  }
}

TEST_F(ClaimTest, TheSavingPotTipOnlyForAPositiveAmountAndItsFiguresOnlyWhenSent) {
  // The extra text is spliced in just before the closing brace of the answer, which is why each
  // non-empty one starts with a comma. The three numbers are the figures expected afterwards,
  // starting from 7, 8 and 0.
  struct Case {
    const char* extra;
    std::optional<std::string> tip;
    int todayCollect, usableNum, collectStatus;
  };
  // The third case keeps the two rules apart: -5 earns no tip, yet the usableNum sent with it is
  // still taken over, so 8 becomes 3 while the other two figures stay.
  for (const Case& c : {Case{"", std::nullopt, 7, 8, 0}, Case{R"(,"addSavingPotMoney":0)", std::nullopt, 7, 8, 0},
                        Case{R"(,"addSavingPotMoney":-5,"usableNum":3)", std::nullopt, 7, 3, 0},
                        Case{R"(,"addSavingPotMoney":30,"todayCollect":37,"usableNum":0,"collectStatus":1)",
                             "获得储钱罐金币: 30", 37, 0, 1}}) {
    SCOPED_TRACE(c.extra);
    UserInfoManager& user = UserInfoManager::instance();
    user.todayCollect = 7;
    user.usableNum = 8;
    user.collectStatus = 0;
    notices.tips.clear();
    claimed.clear();
    videos.plays.clear();
    server.Reply("ad/startVideo", R"({"code":0,"videoKey":"k","videoKey2":"u"})");
    server.Reply("ad/videoComplete", std::string(R"({"code":0,"money":5,"addMoney":100)") + c.extra + "}");
    RewardClaim claim(Recording());
    claim.RequestOpen();
    ASSERT_TRUE(RunUntil([&] { return !videos.plays.empty(); }));
    videos.End(AdCompleteType::ACT_COMPLETE, "");
    // No more time is run after this, so the tip and the pot's figures must already be in place
    // when the claim's report is seen.
    ASSERT_TRUE(RunUntil([&] { return !claimed.empty(); }));
    if (c.tip) {
      EXPECT_EQ(notices.tips, std::vector<std::string>{*c.tip});
    } else {
      EXPECT_TRUE(notices.tips.empty());
    }
    EXPECT_EQ(user.todayCollect, c.todayCollect);
    EXPECT_EQ(user.usableNum, c.usableNum);
    EXPECT_EQ(user.collectStatus, c.collectStatus);
  }
}

TEST_F(ClaimTest, AnOpeningWithoutAVideoOrRefusedPlaysNothingAndAClaimRefusedGrantsNothing) {
  UserInfoManager& user = UserInfoManager::instance();
  engine::LogCapture log;
  // One claim goes through all three openings, so an opening that came to nothing must leave it
  // able to open again.
  RewardClaim claim(Recording());

  // No "videoKey2": the key is kept, the line logged, no video, no lock, no tip.
  server.Reply("ad/startVideo", R"({"code":0,"videoKey":"only-key"})");
  claim.RequestOpen();
  // With no video to wait for, the log line is the only sign that the answer has been handled. It
  // must appear exactly once.
  ASSERT_TRUE(RunUntil([&] { return log.Count("RequestPlayAdResultHander ---- No Video Key") == 1; }));
  EXPECT_EQ(user.videoKey, "only-key");
  RunFor(100);
  EXPECT_TRUE(videos.plays.empty());
  EXPECT_EQ(lockRef(), 0);
  EXPECT_FALSE(user.isPlayAd);
  EXPECT_TRUE(notices.tips.empty());

  // A refused opening shows the server's message and plays nothing.
  server.Reply("ad/startVideo", R"({"code":2005,"errorMsg":"今日视频次数已用完"})");
  claim.RequestOpen();
  ASSERT_TRUE(RunUntil([&] { return !notices.tips.empty(); }));
  EXPECT_EQ(notices.tips, std::vector<std::string>{"今日视频次数已用完"});
  EXPECT_TRUE(videos.plays.empty());

  // A refused claim: the message, no coins, no reward shown.
  server.Reply("ad/startVideo", R"({"code":0,"videoKey":"k2","videoKey2":"u2"})");
  server.Reply("ad/videoComplete", R"({"code":2002,"errorMsg":"该视频奖励已领取"})");
  claim.RequestOpen();
  ASSERT_TRUE(RunUntil([&] { return !videos.plays.empty(); }));
  videos.End(AdCompleteType::ACT_COMPLETE, "");
  // The second tip is the refusal of the claim; the first came from the refused opening and is
  // still in the list.
  ASSERT_TRUE(RunUntil([&] { return notices.tips.size() == 2; }));
  EXPECT_EQ(notices.tips[1], "该视频奖励已领取");
  EXPECT_TRUE(claimed.empty());
  EXPECT_EQ(user.money, 100);
  EXPECT_EQ(moneyMsgs, 0);
}

TEST_F(ClaimTest, WithoutAnAdLayerTheClaimGoesOutAtOnceAndAClaimGoneMidVideoSendsNothing) {
  UserInfoManager& user = UserInfoManager::instance();
  // No advertiser: the video ends as ACT_CLOSE straight away and is claimed.
  GameAdvertiser::Install(nullptr);
  server.Reply("ad/startVideo", R"({"code":0,"videoKey":"k","videoKey2":"u"})");
  server.Reply("ad/videoComplete", R"({"code":0,"money":300,"addMoney":200})");
  {
    // No outcome is supplied by the test here: without an advertiser the claim alone carries on
    // from the opening's answer to the reward.
    RewardClaim claim(Recording());
    claim.RequestOpen();
    ASSERT_TRUE(RunUntil([&] { return !claimed.empty(); }));
    EXPECT_EQ(claimed, std::vector<int>{200});
  }

  // The claim's owner goes away while its video plays: the lock still comes off once.
  GameAdvertiser::Install(&videos);
  server.Reply("ad/startVideo", R"({"code":0,"videoKey":"k","videoKey2":"u"})");
  {
    // The claim is destroyed at the end of this block while the recorder still holds its callback.
    // That callback has to cope with its owner being gone when the test calls it below.
    RewardClaim claim(Recording());
    claim.RequestOpen();
    ASSERT_TRUE(RunUntil([&] { return !videos.plays.empty(); }));
  }
  // Waits until the opening request has let go of its lock, which leaves only the video's.
  RunUntil([&] { return manager().queueSize() == 0 && lockRef() == 1; }, 2000);
  EXPECT_EQ(lockRef(), 1);
  videos.End(AdCompleteType::ACT_COMPLETE, "");
  EXPECT_EQ(lockRef(), 0);
  EXPECT_FALSE(user.isPlayAd);
  RunFor(150);
  // The record covers the whole test, so a count of 1 is the claim from the first part, and a
  // claim from the abandoned video would make it 2.
  EXPECT_EQ(server.Sent("ad/videoComplete").size(), 1u);  // only the first claim's
}

}  // namespace
}  // namespace tesmaru::test
