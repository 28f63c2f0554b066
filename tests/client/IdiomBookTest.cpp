// The learning aid: pinyin with tone marks from the content's idiom list, the idioms of a
// won level on the level-passed view and in the 成语本, and the book's view, which builds
// only the rows on screen however long the book is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "MainViewFixture.h"
#include "client/game/IdiomBook.h"
#include "client/game/IdiomBookView.h"
#include "client/game/IdiomDictionary.h"
#include "client/game/SuccessView.h"
#include "engine/core/Transform.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace tesmaru::test {
namespace {

// Checks the path of an idiom from numbered pinyin to the screen: the dictionary turns tone
// numbers into marks, a won level puts its idioms into the stored book, and the book's view shows
// them newest first. The view tests start the main scene, fill the book by winning, by
// IdiomBook::Add or directly through the preferences list, and then read the row objects. The
// dictionary is one shared instance, so what a test loads into it has to be cleared afterwards.
TEST(IdiomPinyin, NumberedSyllablesGetTheirToneMarkOnTheRightVowel) {
  struct Case {
    const char* numbered;
    const char* marked;
  };
  // The mark goes on a or e where there is one, on the o of ou, and on the second vowel of iu and
  // ui: liu2 gives liú, gui4 gives guì. "u:" becomes ü even under tone 5, which like a missing
  // number adds no mark.
  for (const Case& c : {Case{"hua4", "huà"}, Case{"long2", "lóng"}, Case{"dian3", "diǎn"}, Case{"jing1", "jīng"},
                        Case{"gou3", "gǒu"}, Case{"liu2", "liú"}, Case{"gui4", "guì"}, Case{"xue1", "xuē"},
                        Case{"lu:4", "lǜ"}, Case{"nu:3", "nǚ"}, Case{"lu:5", "lü"}, Case{"de5", "de"},
                        Case{"er2", "ér"}, Case{"Xi1", "Xī"}, Case{"shi", "shi"}, Case{"", ""}}) {
    EXPECT_EQ(IdiomDictionary::MarkSyllable(c.numbered), c.marked) << c.numbered;
  }
  EXPECT_EQ(IdiomDictionary::MarkPinyin("yi1 nan2 ban4 nu:3"), "yī nán bàn nǚ");
  // Leading, trailing and doubled spaces vanish; one space is left between syllables.
  EXPECT_EQ(IdiomDictionary::MarkPinyin("  yi1  si1 "), "yī sī");
}

class IdiomBookTest : public MainViewFixture {
 protected:
  void TearDown() override {
    // The shared dictionary outlives the test; without this the one-line list loaded by the
    // scrolling test would still be there for the next one.
    IdiomDictionary::instance().Clear();
    MainViewFixture::TearDown();
  }
  IdiomBookView* ShowBook() {
    ViewManager::instance()->ShowView(ViewType::IdiomBookView, {});
    Frame(2);
    return dynamic_cast<IdiomBookView*>(View(ViewType::IdiomBookView));
  }
  // What the row objects on screen show, top to bottom.
  static std::vector<std::string> RowTexts(IdiomBookView* view) {
    std::vector<std::pair<float, std::string>> rows;
    for (engine::GameObject* row : view->rows()) {
      // Row objects can be inactive while they remain in rows(), and those show nothing.
      if (!row->activeSelf()) continue;
      // Lower rows have a smaller y, so the sign is turned to make an ascending sort run top to
      // bottom: y 0 sorts as 0, y -100 as 100. Idiom and pinyin are joined by a bar, so a row
      // without pinyin ends in "|".
      rows.emplace_back(-row->transform()->anchoredPosition().y,
                        row->transform()->Find("Idiom")->gameObject()->GetComponent<engine::Text>()->text + "|" +
                            row->transform()->Find("Pinyin")->gameObject()->GetComponent<engine::Text>()->text);
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> out;
    for (auto& [y, text] : rows) out.push_back(text);
    return out;
  }
};

TEST_F(IdiomBookTest, AWonLevelListsItsIdiomsWithPinyinAndPutsThemInTheBookNewestFirst) {
  StartScene({{1, "1,1,画龙点睛|2,2,龙飞凤舞", 1}});
  // An older entry, so the order after the win shows that the level's idioms go in front of it.
  ASSERT_TRUE(IdiomBook::Add({"一丝不苟"}));
  prefs().SetInt(PlayerPrefsConfig::kCurTplId, 1);
  board->StartLevel();
  EXPECT_EQ(board->levelIdioms(), (std::vector<std::string>{"画龙点睛", "龙飞凤舞"}));
  ASSERT_EQ(Loose().size(), 1u);
  const PhraseCharData* last = Loose()[0];
  // Dropping the only loose character on its finishing position wins the level.
  ASSERT_TRUE(engine::PointerScript::Drag(
      TileOf(last), engine::PointerScript::CanvasPointOfWorld(last->finishWorldPos, canvas()), 8));
  Frame();
  auto* success = dynamic_cast<SuccessView*>(View(ViewType::SuccessView));
  ASSERT_TRUE(success && Shown(ViewType::SuccessView));
  // 龙飞凤舞 is not in the list: it stands without pinyin.
  EXPECT_EQ(success->m_PureIdiomText->text, IdiomDictionary::instance().Pinyin("龙飞凤舞").empty()
                                                ? "画龙点睛  huà lóng diǎn jīng\n龙飞凤舞"
                                                : "画龙点睛  huà lóng diǎn jīng\n龙飞凤舞  " +
                                                      IdiomDictionary::instance().Pinyin("龙飞凤舞"));
  EXPECT_TRUE(success->m_PureIdiomText->gameObject()->activeInHierarchy());
  // The level's idioms keep their order on the board and stand together before the older entry.
  EXPECT_EQ(IdiomBook::Items(0, 10), (std::vector<std::string>{"画龙点睛", "龙飞凤舞", "一丝不苟"}));

  // Won again, the level's idioms move to the front instead of appearing twice.
  ASSERT_TRUE(IdiomBook::Add({"守株待兔"}));
  ASSERT_TRUE(IdiomBook::Add({"画龙点睛"}));
  // The book was 画龙点睛, 龙飞凤舞, 一丝不苟; adding 守株待兔 makes four, and adding 画龙点睛 again only moves it
  // from second place to the front.
  EXPECT_EQ(IdiomBook::Size(), 4);
  EXPECT_EQ(IdiomBook::Items(0, 2), (std::vector<std::string>{"画龙点睛", "守株待兔"}));
}

TEST_F(IdiomBookTest, TheBookOpensFromTheStartScreenAndSaysSoWhenEmpty) {
  StartScene({{1, "1,6,画龙点睛", 1}});
  ASSERT_TRUE(board->m_IdiomBookBtn->activeInHierarchy());
  ASSERT_TRUE(engine::PointerScript::Click(board->m_IdiomBookBtn.get()));
  Frame(2);
  auto* view = dynamic_cast<IdiomBookView*>(View(ViewType::IdiomBookView));
  ASSERT_TRUE(view && Shown(ViewType::IdiomBookView));
  EXPECT_EQ(view->count(), 0);
  EXPECT_TRUE(view->m_EmptyText->activeInHierarchy());
  EXPECT_EQ(view->m_CountText->text, "已收集 0 个成语");
  EXPECT_TRUE(view->rows().empty());
  ASSERT_TRUE(engine::PointerScript::Click(view->m_BackBtn.get()));
  Frame();
  EXPECT_FALSE(Shown(ViewType::IdiomBookView));
}

TEST_F(IdiomBookTest, ThousandsOfIdiomsScrollThroughAScreenfulOfRows) {
  StartScene({{1, "1,6,画龙点睛", 1}});
  // Idiom and numbered pinyin are separated by a tab. Only 成语0001 gets an entry, so the other rows
  // checked here end in a bare bar.
  IdiomDictionary::instance().Load("成语0001\tcheng2 yu3 ling2 yi1\n");
  std::vector<std::string> idioms;
  for (int i = 1; i <= 3000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "成语%04d", i);
    idioms.push_back(name);
  }
  // Added oldest first: 成语3000 is the newest.
  ASSERT_TRUE(engine::Prefs::Default().AddToList(IdiomBook::kListName, idioms));
  IdiomBookView* view = ShowBook();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->count(), 3000);
  EXPECT_FALSE(view->m_EmptyText->activeInHierarchy());
  EXPECT_EQ(view->m_CountText->text, "已收集 3000 个成语");
  const std::size_t built = view->rows().size();
  // The number of row objects depends on the height of the screen, not on the 3000 entries; it is
  // kept in built and must not change while scrolling.
  EXPECT_GE(built, 9u);
  EXPECT_LE(built, 12u) << "only a screenful of rows";
  std::vector<std::string> top = RowTexts(view);
  ASSERT_FALSE(top.empty());
  EXPECT_EQ(top[0], "成语3000|");
  EXPECT_EQ(top[1], "成语2999|");

  // A drag moves the list; the rows follow, and none is added.
  engine::Vec2 middle = engine::PointerScript::CanvasPointOf(view->m_Scroll->gameObject());
  ASSERT_TRUE(engine::PointerScript::Drag(view->m_Scroll->gameObject(), middle + engine::Vec2{0, 700}, 10));
  Frame(2);
  EXPECT_GT(view->m_Content->anchoredPosition().y, 100.0f);
  EXPECT_EQ(view->rows().size(), built);
  EXPECT_NE(RowTexts(view)[0], "成语3000|");

  // At the very end: the oldest, with its pinyin.
  view->m_Scroll->StopMovement();
  // 0 is the bottom of the content, 1 the top.
  view->m_Scroll->SetVerticalNormalizedPosition(0.0f);
  Frame(2);
  const std::vector<std::string> bottom = RowTexts(view);
  ASSERT_FALSE(bottom.empty());
  EXPECT_EQ(bottom.back(), "成语0001|chéng yǔ líng yī");
  EXPECT_EQ(view->rows().size(), built);
}

}  // namespace
}  // namespace tesmaru::test
