// The withdrawal view against a scripted server: the balance shown as cash, the tiles'
// withdrawals left, the selection, the withdraw rule and full-screen placement 3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CashViewFixture.h"
#include "client/rewards/CashFormat.h"
#include "client/rewards/CashItem.h"
#include "client/rewards/CashView.h"
#include "client/rewards/RewardView.h"
#include "engine/ui/Text.h"

namespace tesmaru::test {
namespace {

// The tip for a withdrawal from a tile with nothing left. Tests compare whole lists of tips, so a
// second or missing tip fails as surely as a wrong text.
constexpr const char* kTip3 = "该档位提现次数已用完，请选择其他金额";
constexpr const char* kTip4 = "提现申请已提交，审核通过后到账";

// The application as sent: the token, the option, and a fresh 128-bit name for it that
// its resends repeat.
template <typename Json>
void ExpectApplication(const Json& sent, const std::string& token, int option) {
  EXPECT_EQ(sent.size(), 3u) << sent.dump();
  EXPECT_EQ(sent.value("token", ""), token);
  EXPECT_EQ(sent.value("cashConfigId", 0), option);
  // The empty default makes a missing id fail the length check with the dump printed, where a
  // plain lookup could not report it so clearly. 32 lowercase hex digits at 4 bits each make the
  // 128 bits.
  const std::string id = sent.value("requestId", "");
  EXPECT_EQ(id.size(), 32u) << sent.dump();
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
}

class CashViewTest : public CashViewFixture {
 protected:
  void SetUp() override {
    CashViewFixture::SetUp();
    // A skip in the base SetUp only returns from that function, so this one has to stop by itself
    // before it starts a scene that was never prepared.
    if (IsSkipped()) return;
    StartScene({{1, "1,1,一二三四", 1}});
    // id, name, allCount, dailyCount, needMoney
    UserInfoManager::instance().redPacketSysList() = {
        {1, "0.3元", 5, 1, 3000}, {2, "1元", 3, 2, 10000}, {3, "5元", 2, 1, 50000}};
  }

  // Opens the view on a given info answer. The answer is queued before the view is shown, because
  // showing it sends the request and an empty queue would be answered with code 1. A view that
  // fails to open is only recorded as a failure here and null is returned, so callers assert on
  // the pointer before using it.
  CashView* OpenWithInfo(const std::string& info) {
    server.Reply("cash/getUserCashInfo", info);
    CashView* view = ShowAndGet<CashView>(ViewType::CashView);
    EXPECT_NE(view, nullptr);
    EXPECT_TRUE(Settle());
    Frame();
    return view;
  }
  // The "left" texts in tile order, which the tests expect to match the order of the options in
  // redPacketSysList.
  static std::vector<std::string> Lefts(CashView* view) {
    std::vector<std::string> out;
    for (CashItem* item : view->cashItems()) out.push_back(item->m_LeftNum->text);
    return out;
  }
  static std::vector<bool> Frames(CashView* view) {
    std::vector<bool> out;
    for (CashItem* item : view->cashItems()) out.push_back(item->m_SelectFrame->activeSelf());
    return out;
  }
  // The ASSERT leaves only this helper, not the test that called it; the failure is recorded and
  // the test runs on. The frame lets the view react before the caller looks at it.
  void Tap(CashItem* item) {
    ASSERT_TRUE(engine::PointerScript::Click(item->gameObject()));
    Frame();
  }
  void Withdraw(CashView* view) {
    ASSERT_TRUE(engine::PointerScript::Click(view->m_WithdrawBtn.get()));
    Frame();
  }

  // Today: option 1 used up; in all: option 2 used up; 9 is no option of ours.
  static constexpr const char* kInfo =
      R"({"code":0,"money":12345,"receiveMoneyDaily":{"1":1,"2":0,"9":4},"receiveMoneyAll":"{\"1\":1,\"2\":3}"})";
};

// A tile shows the smaller of the daily and the overall remainder. Option 1 has 1-1=0 today and
// 5-1=4 in all, so 0; option 2 has 2-0=2 today and 3-3=0 in all, so 0; option 3 is in neither map,
// so min(1, 2)=1. The daily counts arrive as an object and the overall ones as a string holding
// JSON, and both forms must be read.
TEST_F(CashViewTest, TheInfoAnswerShowsTheBalanceAsCashAndWhatEachAllowanceLeaves) {
  CashView* view = OpenWithInfo(kInfo);
  ASSERT_NE(view, nullptr);
  // Parsed into ordered_json, so the dump keeps the order in which the client wrote the fields and
  // any extra field would show.
  EXPECT_EQ(server.Sent("cash/getUserCashInfo").at(0).dump(), R"({"token":"tok-7"})");
  UserInfoManager& user = UserInfoManager::instance();
  EXPECT_EQ(user.money, 12345);
  EXPECT_EQ(view->m_MoneyText->text, "我的余额：1.23元");
  ASSERT_EQ(view->cashItems().size(), 3u);
  EXPECT_EQ(view->cashItems()[1]->m_CashName->text, "1元");
  EXPECT_EQ(Lefts(view), (std::vector<std::string>{"剩余0次", "剩余0次", "剩余1次"}));
  // One entry per option, in option order: the answer's id 9 adds none, and option 3, which the
  // answer leaves out, still gets its own.
  ASSERT_EQ(user.redPacketDailyNums().size(), 3u);
  ASSERT_EQ(user.redPacketTotalNums().size(), 3u);
  EXPECT_EQ(user.redPacketDailyNums()[0].num, 1);
  EXPECT_EQ(user.redPacketTotalNums()[1].num, 3);
  EXPECT_EQ(user.redPacketTotalNums()[2].num, 0);  // absent counts as none
  for (CashItem* item : view->cashItems()) EXPECT_TRUE(item->gameObject()->activeInHierarchy());

  // Shown again with fewer options: exactly that many tiles, the first ones reused.
  CashItem* first = view->cashItems()[0];
  user.redPacketSysList().pop_back();
  OpenWithInfo(kInfo);
  ASSERT_EQ(view->cashItems().size(), 2u);
  EXPECT_EQ(view->cashItems()[0], first);
  EXPECT_EQ(Lefts(view), (std::vector<std::string>{"剩余0次", "剩余0次"}));
}

TEST_F(CashViewTest, MoreWithdrawalsTakenThanAllowedShowNoneLeftNotANegativeCount) {
  // Option 1 taken 3 times today against a daily allowance of 1; option 2 4 times in all
  // against 3.
  CashView* view = OpenWithInfo(R"({"code":0,"money":100,"receiveMoneyDaily":{"1":3},"receiveMoneyAll":{"1":3,"2":4}})");
  ASSERT_NE(view, nullptr);
  // Option 1 has 1-3=-2 left today and option 2 has 3-4=-1 left in all; both must be shown as 0
  // and, as the withdrawal below shows for option 1, be treated as used up.
  EXPECT_EQ(Lefts(view), (std::vector<std::string>{"剩余0次", "剩余0次", "剩余1次"}));
  Tap(view->cashItems()[0]);
  Withdraw(view);
  RunFor(100);
  EXPECT_EQ(notices.tips, (std::vector<std::string>{kTip3}));
  EXPECT_TRUE(server.Sent("cash/applyCash").empty());
}

TEST_F(CashViewTest, AnUnusableExchangeRatioShowsNoCashFigureInTheWithdrawalAndTheRewardView) {
  // Replaces the whole Gamearg table with a single row holding the ratio. Parse expects scrambled
  // bytes, so the JSON goes through StrEncrypt first.
  const auto installRatio = [](const std::string& arg) {
    const std::string json = R"({"dataList":[{"id":4,"name":"exchangeRatio","arg":")" + arg + R"("}]})";
    const std::string scrambled = BlackTortoise::StrEncrypt(json);
    ConfigManager::instance().Clear();  // a loaded table is kept until cleared
    ConfigManager::instance().Parse(
        std::span(reinterpret_cast<const std::uint8_t*>(scrambled.data()), scrambled.size()), ConfigTypeEnum::Gamearg);
  };
  // Zero, a negative number, words, infinity and not-a-number must all count as no ratio. "10000
  // coins" is there because a parser that stops at the first non-digit would accept it as 10000.
  for (const char* arg : {"0", "-10000", "abc", "inf", "nan", "10000 coins", ""}) {
    SCOPED_TRACE(std::string("ratio \"") + arg + "\"");
    installRatio(arg);
    EXPECT_EQ(CashFormat::ExchangeRatio(), 0.0);
    CashView* view = OpenWithInfo(kInfo);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_MoneyText->text, "我的余额：--元");
    EXPECT_EQ(RewardView::TotalMoneyText(12345), "当前金币：12345（约--元）");
    ViewManager::instance()->HideView(ViewType::CashView);
  }
  // A usable ratio brings the figure back in both places: 12345/10000 = 1.2345, cut to 1.23.
  installRatio("10000");
  CashView* view = OpenWithInfo(kInfo);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->m_MoneyText->text, "我的余额：1.23元");
  EXPECT_EQ(RewardView::TotalMoneyText(12345), "当前金币：12345（约1.23元）");
}

TEST_F(CashViewTest, AnUsedUpAllowanceAnswersTiplang3AndAnOpenOneApplies) {
  CashView* view = OpenWithInfo(kInfo);
  ASSERT_NE(view, nullptr);
  Withdraw(view);  // nothing selected
  RunFor(100);
  EXPECT_TRUE(notices.tips.empty());

  // Daily allowance used up, then only the total one: the tip, nothing sent.
  Tap(view->cashItems()[0]);
  EXPECT_EQ(view->selectItem(), view->cashItems()[0]);
  Withdraw(view);
  Tap(view->cashItems()[1]);
  EXPECT_EQ(Frames(view), (std::vector<bool>{false, true, false}));
  Withdraw(view);
  RunFor(100);
  // One tip for each of the two refused taps. The run before this gives a wrongly sent application
  // time to reach the server, so that the empty list below means something.
  EXPECT_EQ(notices.tips, (std::vector<std::string>{kTip3, kTip3}));
  EXPECT_TRUE(server.Sent("cash/applyCash").empty());

  // An open option, no placement due: applied at once; the answer redraws everything.
  Tap(view->cashItems()[2]);
  server.Reply("cash/applyCash",
               R"({"code":0,"money":2345,"receiveMoneyDaily":{"1":1,"3":1},"receiveMoneyAll":{"1":1,"2":3,"3":1}})");
  Withdraw(view);
  // The third tip marks the accepted application, since two refusals came before it. The answer's
  // figures then give 2345/10000 = 0.23, and option 3 has 1-1=0 left today although 2-1=1 remains
  // in all.
  ASSERT_TRUE(RunUntil([&] { return notices.tips.size() == 3; }));
  Settle();
  ExpectApplication(server.Sent("cash/applyCash").at(0), "tok-7", 3);
  EXPECT_EQ(notices.tips.back(), kTip4);
  EXPECT_EQ(view->m_MoneyText->text, "我的余额：0.23元");
  EXPECT_EQ(Lefts(view), (std::vector<std::string>{"剩余0次", "剩余0次", "剩余0次"}));
  EXPECT_EQ(view->selectItem(), view->cashItems()[2]);  // the selection survives the redraw
  EXPECT_EQ(Frames(view), (std::vector<bool>{false, false, true}));
  RunFor(100);
  EXPECT_EQ(notices.tips.size(), 3u);  // Tiplang 4 once
}

TEST_F(CashViewTest, WithPlacement3DueTheApplicationWaitsForTheVideoAndARefusalShowsTheServersText) {
  UserInfoManager& user = UserInfoManager::instance();
  user.fullvideoId = "full-1";
  user.fullVideoIntervals = {60, 30, 30, 40};
  user.fullAdTypes = {3};
  // With these settings the withdrawal must first play a full-screen video, as the check on
  // codeIds confirms.
  user.fullVideoCounter = 30;
  CashView* view = OpenWithInfo(R"({"code":0,"money":100,"receiveMoneyDaily":{},"receiveMoneyAll":{}})");
  ASSERT_NE(view, nullptr);
  // Empty maps mean nothing taken yet, so each tile shows the smaller of its two allowances:
  // min(5,1), min(3,2) and min(2,1).
  EXPECT_EQ(Lefts(view), (std::vector<std::string>{"剩余1次", "剩余2次", "剩余1次"}));

  Tap(view->cashItems()[0]);
  Withdraw(view);
  ASSERT_EQ(fullScreen.codeIds, std::vector<std::string>{"full-1"});
  EXPECT_TRUE(user.isPlayAd);
  RunFor(150);
  EXPECT_TRUE(server.Sent("cash/applyCash").empty());

  // The player picks another tile while the video plays; its end applies for that one,
  // though 100 coins cover neither: the server refuses, not the client.
  Tap(view->cashItems()[1]);
  // Queued before the video ends, because its end is what sends the application. The option is
  // read at that moment and not when the button was pressed, hence option 2 below.
  server.Reply("cash/applyCash", R"({"code":3004,"errorMsg":"金币不足，无法提现"})");
  fullScreen.End();
  EXPECT_FALSE(user.isPlayAd);
  ASSERT_TRUE(RunUntil([&] { return !notices.tips.empty(); }));
  ExpectApplication(server.Sent("cash/applyCash").at(0), "tok-7", 2);
  EXPECT_EQ(notices.tips, std::vector<std::string>{"金币不足，无法提现"});
  EXPECT_EQ(user.money, 100);
  EXPECT_EQ(Lefts(view), (std::vector<std::string>{"剩余1次", "剩余2次", "剩余1次"}));
}

TEST(CashFormat, CashHasTwoDecimalsRoundedDownSoABalanceIsNeverOverstated) {
  struct Case {
    int money;
    double ratio;
    const char* text;
  };
  // Rounding goes towards minus infinity, not towards zero: 0.2265 becomes 0.22, but -0.2265
  // becomes -0.23. 2147483647 is the largest 32-bit int and must survive the scaling to
  // hundredths, and a ratio that is zero or negative gives no figure.
  for (const Case& c : {Case{2265, 10000, "0.22"}, Case{3000, 10000, "0.30"}, Case{0, 10000, "0.00"},
                        Case{250000, 10000, "25.00"}, Case{12399, 10000, "1.23"}, Case{9999, 10000, "0.99"},
                        Case{1, 3, "0.33"}, Case{2, 3, "0.66"}, Case{3, 10, "0.30"}, Case{7, 0.1, "70.00"},
                        Case{2147483647, 10000, "214748.36"}, Case{-2265, 10000, "-0.23"},
                        Case{100, 0, ""}, Case{100, -5, ""}}) {
    EXPECT_EQ(CashFormat::Text(c.money, c.ratio), c.text) << c.money << "/" << c.ratio;
  }
}

}  // namespace
}  // namespace tesmaru::test
