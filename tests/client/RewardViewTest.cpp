// The reward view: the coins granted, the balance with its cash value from the shipped
// tip and exchange-ratio rows, and its two buttons.
#include <gtest/gtest.h>

#include "RewardViewsFixture.h"
#include "client/rewards/RewardView.h"
#include "engine/ui/Text.h"

namespace tesmaru::test {
namespace {

class RewardViewTest : public RewardViewsFixture {
 protected:
  // Gives nullptr when the view is missing or of another type, so callers check the result before
  // they read its fields.
  RewardView* ShowReward(const ViewBase::Args& args) {
    ViewManager::instance()->ShowView(ViewType::RewardView, args);
    Frame();
    return dynamic_cast<RewardView*>(View(ViewType::RewardView));
  }
};

TEST_F(RewardViewTest, ShowsTheGrantAndTheBalanceWithItsCashValue) {
  StartScene({{1, "1,1,一二三四", 1}});
  struct Case {
    ViewBase::Args args;
    int money;
    const char* added;
    const char* total;
  };
  // 10000 coins are worth 1.00, and further decimals are cut, not rounded: 5999 coins are 0.5999
  // and show as 0.59, and 24680135 coins are 2468.0135 and show as 2468.01. The last row passes no
  // argument, which reads as a grant of 0.
  const Case cases[] = {
      {{1999}, 5999, "1999", "当前金币：5999（约0.59元）"},
      {{0}, 3000, "0", "当前金币：3000（约0.30元）"},
      {{120}, 0, "120", "当前金币：0（约0.00元）"},
      {{800}, 2460000, "800", "当前金币：2460000（约246.00元）"},
      {{800}, 24680135, "800", "当前金币：24680135（约2468.01元）"},
      {{}, 10000, "0", "当前金币：10000（约1.00元）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    // The balance is set before the view opens, since the view fills its texts from it. The grant
    // is not added on top: 1999 granted with a balance of 5999 shows a total of 5999, not 7998.
    UserInfoManager::instance().money = c.money;
    RewardView* view = ShowReward(c.args);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_AddMoneyText->text, c.added);
    EXPECT_EQ(view->m_TotalMoneyText->text, c.total);
  }
}

TEST_F(RewardViewTest, BackClosesAndWithdrawGoesOnToTheWithdrawalView) {
  StartScene({{1, "1,1,一二三四", 1}});
  RewardView* view = ShowReward({10});
  ASSERT_TRUE(engine::PointerScript::Click(view->m_BackBtn.get()));
  Frame();
  EXPECT_FALSE(Shown(ViewType::RewardView));
  EXPECT_FALSE(Shown(ViewType::CashView));

  // Back has closed the view, so it is opened again for the second button. Withdraw must both
  // close it and open the withdrawal view, where Back opened nothing.
  view = ShowReward({10});
  ASSERT_TRUE(engine::PointerScript::Click(view->m_WithdrawBtn.get()));
  Frame();
  EXPECT_FALSE(Shown(ViewType::RewardView));
  EXPECT_TRUE(Shown(ViewType::CashView));
}

}  // namespace
}  // namespace tesmaru::test
