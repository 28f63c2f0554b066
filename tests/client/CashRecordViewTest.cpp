// The withdrawal records against a scripted server: paid and under-review rows, the review
// countdown step by step, reused rows on a redraw, an empty list and a refused one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "CashViewFixture.h"
#include "client/rewards/CashRecordItem.h"
#include "client/rewards/CashRecordView.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace tesmaru::test {
namespace {

class CashRecordViewTest : public CashViewFixture {
 protected:
  void SetUp() override {
    CashViewFixture::SetUp();
    if (IsSkipped()) return;
    StartScene({{1, "1,1,一二三四", 1}});
  }
  CashRecordView* Open(const std::string& answer) {
    server.Reply("cash/getUserApplyCashList", answer);
    CashRecordView* view = ShowAndGet<CashRecordView>(ViewType::CashRecordView);
    EXPECT_NE(view, nullptr);
    EXPECT_TRUE(Settle());
    return view;
  }
  static int ActiveRows(CashRecordView* view) {
    int n = 0;
    for (int i = 0; i < view->m_ItemRoot->childCount(); ++i) n += view->m_ItemRoot->GetChild(i)->gameObject()->activeSelf();
    return n;
  }
};

TEST(CashRecordCountdown, TheTextShowsTotalHoursMinutesAndSeconds) {
  struct Case {
    long long seconds;
    const char* text;
  };
  for (const Case& c : {Case{86400 + 3600 + 60 + 1, "25:01:01"}, Case{5, "00:00:05"}, Case{59, "00:00:59"},
                        Case{3600 * 23 + 59 * 60 + 59, "23:59:59"}, Case{86400 * 2 + 5, "48:00:05"},
                        Case{86400 * 3, "72:00:00"}, Case{7 * 86400 + 10 * 3600 + 5, "178:00:05"},
                        Case{-3, "00:00:00"}}) {
    EXPECT_EQ(CashRecordItem::CountdownText(c.seconds), c.text) << c.seconds;
  }
}

TEST_F(CashRecordViewTest, PaidRowsShowNoCountdownAndAReviewCountsDownToOneThenHides) {
  engine::LogCapture log;
  CashRecordView* view = Open(
      R"({"code":0,"list":"[{\"createTime\":\"2026-12-22 10:00:00\",\"amount\":\"0.3\",\"cashStatus\":2,\"checkCutDown\":500},)"
      R"({\"createTime\":\"2026-12-22 11:00:00\",\"amount\":\"1\",\"cashStatus\":1,\"checkCutDown\":5},)"
      R"({\"createTime\":\"2026-12-22 12:00:00\",\"amount\":\"5\",\"cashStatus\":1}]"})");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(server.Sent("cash/getUserApplyCashList").at(0).dump(), R"({"token":"tok-7"})");
  ASSERT_EQ(view->items().size(), 3u);
  CashRecordItem* paid = view->items()[0];
  CashRecordItem* review = view->items()[1];
  CashRecordItem* noCount = view->items()[2];
  EXPECT_EQ(paid->m_Time->text, "2026-12-22 10:00:00");
  EXPECT_EQ(paid->m_WithdrawNum->text, "0.3");
  EXPECT_TRUE(paid->m_FinishSign->activeSelf());
  EXPECT_FALSE(paid->m_IngSign->activeSelf());
  EXPECT_FALSE(paid->m_CheckTimeSign->activeSelf());
  EXPECT_FALSE(noCount->m_FinishSign->activeSelf());
  EXPECT_TRUE(noCount->m_IngSign->activeSelf());
  EXPECT_FALSE(noCount->m_CheckTimeSign->activeSelf());
  EXPECT_EQ(log.Count("remainTime: 5"), 1);
  EXPECT_EQ(log.Count("remainTime: 0"), 1);

  // Drawn with 5, the first step (next frame) shows 5 again, then one second per step.
  EXPECT_TRUE(review->m_CheckTimeSign->activeSelf());
  EXPECT_EQ(review->m_CheckTimeText->text, "00:00:05");
  std::vector<std::string> shown{review->m_CheckTimeText->text};
  std::vector<int> changedAt;
  int frame = 0;
  Frame();
  EXPECT_EQ(review->recordData().checkCutDown, 4);  // the step ran straight away
  while (review->m_CheckTimeSign->activeSelf() && frame < 60 * 10) {
    Frame();
    ++frame;
    if (review->m_CheckTimeText->text != shown.back()) {
      shown.push_back(review->m_CheckTimeText->text);
      changedAt.push_back(frame);
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"00:00:05", "00:00:04", "00:00:03", "00:00:02", "00:00:01"}));
  ASSERT_EQ(changedAt.size(), 4u);
  for (std::size_t i = 1; i < changedAt.size(); ++i) EXPECT_NEAR(changedAt[i] - changedAt[i - 1], 60, 1);
  EXPECT_NEAR(frame - changedAt.back(), 60, 1);  // hidden one second after showing 1
  EXPECT_FALSE(review->m_CheckTimeSign->activeSelf());
  EXPECT_TRUE(review->m_IngSign->activeSelf());  // still under review until fetched again
  EXPECT_FALSE(review->IsInvoking());
}

TEST_F(CashRecordViewTest, ARedrawRestartsReusedRowsAndEmptyOrRefusedListsBehave) {
  const std::string one =
      R"({"code":0,"list":[{"createTime":"a","amount":"1","cashStatus":1,"checkCutDown":10}]})";
  CashRecordView* view = Open(one);
  ASSERT_NE(view, nullptr);
  CashRecordItem* row = view->items().at(0);
  Seconds(2.0);
  EXPECT_EQ(row->m_CheckTimeText->text, "00:00:08");

  // Fetched again: the same row object, one countdown only.
  Open(one);
  ASSERT_EQ(view->items().at(0), row);
  Frame();
  Seconds(3.0);
  EXPECT_EQ(row->m_CheckTimeText->text, "00:00:07");

  // A row drawn twice over counts once.
  const CashRecordData again{"b", "2", 1, 4};
  row->InitItem(again);
  row->InitItem(again);
  Frame();
  Seconds(1.0);
  EXPECT_EQ(row->m_CheckTimeText->text, "00:00:03");

  // A refused list keeps the rows; an empty one shows none.
  server.Reply("cash/getUserApplyCashList", R"({"code":1001,"errorMsg":"请重新登录"})");
  view->GetCashRecordInfos();
  ASSERT_TRUE(RunUntil([&] { return !notices.tips.empty(); }));
  EXPECT_EQ(ActiveRows(view), 1);
  Open(R"({"code":0,"list":[]})");
  EXPECT_TRUE(view->items().empty());
  EXPECT_EQ(ActiveRows(view), 0);
}

}  // namespace
// Thousands of records: only a screenful of rows exists, and scrolling hands them the
// records coming into view.
TEST_F(CashRecordViewTest, ThousandsOfRecordsBuildOnlyTheRowsOnScreenAndScrollingRecyclesThem) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < 3000; ++i) {
    list.push_back({{"createTime", "row " + std::to_string(i)}, {"amount", "1"}, {"cashStatus", i % 2 + 1},
                    {"checkCutDown", 100}});
  }
  CashRecordView* view = Open(nlohmann::json{{"code", 0}, {"list", list.dump()}}.dump());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->recordDatas().size(), 3000u);
  ASSERT_GE(view->items().size(), 8u);  // the viewport holds seven and a half rows
  EXPECT_LE(view->items().size(), 12u);
  EXPECT_EQ(ActiveRows(view), static_cast<int>(view->items().size()));
  EXPECT_EQ(view->items()[0]->m_Time->text, "row 0");
  const float step = 190.0f;  // the row's height and the list's spacing
  EXPECT_FLOAT_EQ(view->m_ItemRoot->sizeDelta().y, 3000 * step - 20.0f);

  // Scrolled to the hundredth record (and a little): the rows show records 100 onwards,
  // each where that record sits in the whole list.
  view->m_ItemRoot->SetAnchoredPosition({0.0f, 100 * step + 30.0f});
  Frame();
  ASSERT_EQ(view->firstShown(), 100);
  for (std::size_t i = 0; i < view->items().size(); ++i) {
    EXPECT_EQ(view->items()[i]->m_Time->text, "row " + std::to_string(100 + i));
    EXPECT_FLOAT_EQ(view->items()[i]->transform()->anchoredPosition().y, -((100.0f + i) * step + 85.0f));
  }
  // To the very end: the last row shows the last record.
  view->m_ItemRoot->SetAnchoredPosition({0.0f, 4000 * step});
  Frame();
  EXPECT_EQ(view->items().back()->m_Time->text, "row 2999");
}

TEST_F(CashRecordViewTest, AnAnswerWithMoreRecordsThanTheCapShowsTheFirstAndSaysSo) {
  nlohmann::json list = nlohmann::json::array();
  for (std::size_t i = 0; i < CashRecordView::kMaxRecords + 10; ++i) list.push_back({{"createTime", "t"}, {"cashStatus", 2}});
  engine::LogCapture log;
  CashRecordView* view = Open(nlohmann::json{{"code", 0}, {"list", list}}.dump());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->recordDatas().size(), CashRecordView::kMaxRecords);
  EXPECT_TRUE(log.Contains("only the first 5000 are shown"));
}

}  // namespace tesmaru::test
