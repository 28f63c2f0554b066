// The withdrawal, records and saving-pot templates as a player sees them: every label fits
// its box with long figures, and (with TESMARU_SCREENSHOT_DIR set) a PNG of each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "CashViewFixture.h"
#include "client/rewards/BankView.h"
#include "client/rewards/CashItem.h"
#include "client/rewards/CashRecordView.h"
#include "client/rewards/CashView.h"
#include "LookSupport.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Text.h"

namespace tesmaru::test {
namespace {

class CashLookTest : public CashViewFixture {
 protected:
  // The extra frame runs only when CaptureIfAsked returns true, so an ordinary run spends no time
  // on it.
  void Shot(const std::string& name) {
    if (CaptureIfAsked(name)) Frame();
  }
};

// Each view goes through the same order: queue the answer if it needs one, show it, let the
// request settle, run frames, then measure. Measuring before the answer has been drawn would check
// the template's labels instead of the long ones.
TEST_F(CashLookTest, EveryLabelFitsInTheWithdrawalRecordsAndSavingPotViews) {
  StartScene({{1, "1,1,一二三四", 1}});
  UserInfoManager& user = UserInfoManager::instance();
  user.redPacketSysList() = {{1, "0.3元", 1, 1, 3000},   {2, "1元", 5, 2, 10000},   {3, "5元", 5, 1, 50000},
                             {4, "10元", 5, 1, 100000}, {5, "20元", 99, 99, 200000}, {6, "50元", 5, 1, 500000}};
  // The money is the largest signed 32-bit value, ten digits, which makes the coin label as wide
  // as such a figure gets. The answer is queued first because opening the view asks for it.
  server.Reply("cash/getUserCashInfo",
               R"({"code":0,"money":2147483647,"receiveMoneyDaily":{"1":1},"receiveMoneyAll":{"1":1}})");
  CashView* cash = ShowAndGet<CashView>(ViewType::CashView);
  ASSERT_NE(cash, nullptr);
  ASSERT_TRUE(Settle());
  Frame();
  // Clicks the second item so that the labels are measured in the state a tap leaves behind.
  ASSERT_TRUE(engine::PointerScript::Click(cash->cashItems().at(1)->gameObject()));
  Frame(2);
  ExpectTextsFit(cash->gameObject(), "withdrawal");
  Shot("CashView");
  cash->HideView();

  // The three rows cover a review with a countdown, a review without one and a paid record. The
  // 90061 seconds are 86400 + 3600 + 60 + 1, shown as 25:01:01.
  server.Reply("cash/getUserApplyCashList",
               R"({"code":0,"list":[{"createTime":"2026-12-22 21:30:05","amount":"214748.36元","cashStatus":1,"checkCutDown":90061},)"
               R"({"createTime":"2026-12-21 09:12:44","amount":"0.3元","cashStatus":1},)"
               R"({"createTime":"2026-12-20 18:00:00","amount":"1元","cashStatus":2}]})");
  auto* records = ShowAndGet<CashRecordView>(ViewType::CashRecordView);
  ASSERT_NE(records, nullptr);
  ASSERT_TRUE(Settle());
  Frame(2);
  ExpectTextsFit(records->gameObject(), "records");
  Shot("CashRecordView");
  records->HideView();

  // With the status held at 0, the usable amount alone decides which button stands, so the two
  // rounds measure both forms of the pot. The figures are set before the view is shown, as showing
  // it draws them.
  for (const bool takeable : {true, false}) {
    user.todayCollect = 2147483647;
    user.usableNum = takeable ? 2147483647 : 0;
    user.collectStatus = 0;
    auto* bank = ShowAndGet<BankView>(ViewType::BankView);
    ASSERT_NE(bank, nullptr);
    Frame();
    ExpectTextsFit(bank->gameObject(), takeable ? "pot takeable" : "pot not takeable");
    Shot(takeable ? "BankView-take" : "BankView-tip");
  }
}

}  // namespace
}  // namespace tesmaru::test
