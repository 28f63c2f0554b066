// The saving-pot view: its figures and which button stands, and taking the pot through
// full-screen placement 3 against a scripted server.
#include <gtest/gtest.h>

#include <string>

#include "CashViewFixture.h"
#include "client/rewards/BankView.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace tesmaru::test {
namespace {

// Each test starts from a running scene with a one-row phrase table. The pot's figures live in the
// shared UserInfoManager, so every test sets the ones it relies on.
class BankViewTest : public CashViewFixture {
 protected:
  void SetUp() override {
    CashViewFixture::SetUp();
    // A skip raised in the base SetUp only leaves that function, so this one has to stop by itself
    // before it starts a scene.
    if (IsSkipped()) return;
    StartScene({{1, "1,1,一二三四", 1}});
  }
  // Writes the figures straight into the shared user record and redraws nothing. Call it before
  // the view is shown, or follow it with InitView.
  static void SetFigures(int todayCollect, int usableNum, int collectStatus) {
    UserInfoManager& user = UserInfoManager::instance();
    user.todayCollect = todayCollect;
    user.usableNum = usableNum;
    user.collectStatus = collectStatus;
  }
};

TEST_F(BankViewTest, TheTakeButtonStandsOnlyForATakeablePositiveAmount) {
  struct Case {
    int todayCollect, usableNum, collectStatus;
    const char* label;
    bool take;
  };
  // The label is the sum of the first two figures, with the usable part in brackets: 150 and 50
  // give 200(50). The button needs a usable amount above 0 and a status other than 1, so 10 and 50
  // with status 1 show 60(50) without it, while status 2 still allows taking 1.
  for (const Case& c : {Case{150, 50, 0, "200(50)", true}, Case{150, 0, 0, "150(0)", false},
                        Case{150, 0, 1, "150(0)", false}, Case{10, 50, 1, "60(50)", false},
                        Case{0, 1, 2, "1(1)", true}}) {
    SCOPED_TRACE(c.label);
    SetFigures(c.todayCollect, c.usableNum, c.collectStatus);
    BankView* view = ShowAndGet<BankView>(ViewType::BankView);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_MoneyNumText->text, c.label);
    EXPECT_EQ(view->m_GetBtn->activeSelf(), c.take);
    EXPECT_EQ(view->m_TipBtn->activeSelf(), !c.take);
  }
  RunFor(50);
  EXPECT_EQ(server.requestCount(), 0u);  // opening the view asks nothing
}

TEST_F(BankViewTest, TakingWaitsForPlacement3AndKeepsFiguresTheAnswerLeavesOut) {
  engine::LogCapture log;
  UserInfoManager& user = UserInfoManager::instance();
  user.money = 400;
  user.fullvideoId = "full-1";
  user.fullVideoIntervals = {60, 30, 30, 40};
  // Placement 3 has to be listed here and the counter has to be far enough along, or the first
  // click would send its request without an advert.
  user.fullAdTypes = {3};
  user.fullVideoCounter = 31;
  SetFigures(150, 50, 0);
  BankView* view = ShowAndGet<BankView>(ViewType::BankView);
  ASSERT_NE(view, nullptr);

  server.Reply("savingPot/receiveSavingPot", R"({"code":0,"money":450,"addNum":50})");
  ASSERT_TRUE(engine::PointerScript::Click(view->m_GetBtn.get()));
  Frame();
  ASSERT_EQ(fullScreen.codeIds.size(), 1u);
  EXPECT_TRUE(user.isPlayAd);
  // The answer is already queued, so a request sent too early would be served and counted during
  // this wait.
  RunFor(150);
  EXPECT_EQ(server.requestCount(), 0u);
  fullScreen.End();
  EXPECT_FALSE(user.isPlayAd);
  EXPECT_EQ(log.Count("RequestBankMoney"), 1);
  ASSERT_TRUE(RunUntil([&] { return user.money == 450; }));
  EXPECT_EQ(server.Sent("savingPot/receiveSavingPot").at(0).dump(), R"({"token":"tok-7"})");
  // The answer carried only money and addNum. The two figures must keep their values instead of
  // falling to 0, which is also why the button still stands.
  EXPECT_EQ(user.todayCollect, 150);
  EXPECT_EQ(user.usableNum, 50);
  EXPECT_TRUE(view->m_GetBtn->activeSelf());

  // Not due now (the counter went to 0): sent at once; the figures that come back redraw.
  server.Reply("savingPot/receiveSavingPot",
               R"({"code":0,"money":500,"addNum":50,"todayCollect":150,"usableNum":0,"collectStatus":1})");
  ASSERT_TRUE(engine::PointerScript::Click(view->m_GetBtn.get()));
  ASSERT_TRUE(RunUntil([&] { return user.money == 500; }));
  // Still the one advert from the first click, which shows that the second take went straight to
  // the server.
  EXPECT_EQ(fullScreen.codeIds.size(), 1u);
  EXPECT_EQ(view->m_MoneyNumText->text, "150(0)");
  EXPECT_FALSE(view->m_GetBtn->activeSelf());
  EXPECT_TRUE(view->m_TipBtn->activeSelf());

  // A refusal leaves everything as it was.
  SetFigures(150, 50, 0);
  // The last answer left the take button hidden. Redrawing with 150 and 50 brings it back for the
  // next click and gives the 200(50) label compared at the end.
  view->InitView();
  server.Reply("savingPot/receiveSavingPot", R"({"code":2020,"errorMsg":"储钱罐暂不可领取"})");
  ASSERT_TRUE(engine::PointerScript::Click(view->m_GetBtn.get()));
  ASSERT_TRUE(RunUntil([&] { return !notices.tips.empty(); }));
  EXPECT_EQ(notices.tips.back(), "储钱罐暂不可领取");
  EXPECT_EQ(user.money, 500);
  EXPECT_EQ(view->m_MoneyNumText->text, "200(50)");
}

}  // namespace
}  // namespace tesmaru::test
