// The board's set-up: which row is played, how its phrases land on the cells, which
// characters go to the tray and where, and the tile pool across levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "client/config/PhraseData.h"
#include "engine/core/Log.h"

#include "MainViewFixture.h"
#include "client/core/MsgType.h"
#include "engine/input/PointerEventData.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/Text.h"

namespace tesmaru::test {
namespace {

class BoardTest : public MainViewFixture {};

// The board's characters by cell number.
std::map<int, std::string> Cells(const MainView& board) {
  std::map<int, std::string> cells;
  for (const PhraseCharData& d : board.phraseCharDatas()) cells[(d.row - 1) * 5 + d.column] = d.charInfo;
  return cells;
}

TEST_F(BoardTest, CrossingPhrasesShareTheirCellAndTheFirstListedCharacterStays) {
  // Along row 2 from cell 6 (cells 6-9), then down column 2 from cell 2 (2, 7, 12, 17): the
  // second phrase's second character falls on cell 7 and is dropped, unlooked at.
  StartScene({{3, "1,6,画龙点睛|2,2,乘虎快婿", 0}});
  prefs().SetInt(PlayerPrefsConfig::kCurTplId, 3);
  board->StartLevel();

  const std::map<int, std::string> expected{{6, "画"}, {7, "龙"}, {8, "点"}, {9, "睛"},
                                            {2, "乘"}, {12, "快"}, {17, "婿"}};
  EXPECT_EQ(Cells(*board), expected);
  ASSERT_EQ(board->phraseCharDatas().size(), 7u);
  for (const PhraseCharData& d : board->phraseCharDatas()) {
    const int cell = (d.row - 1) * 5 + d.column;
    EXPECT_TRUE(d.isFinish);
    EXPECT_EQ(d.tplId, 3);
    EXPECT_EQ(d.textInfo->text, d.charInfo);
    // Each tile sits on its own cell frame, and no frame shows when nothing is loose.
    const engine::Vec3 frame = board->kuanObjs()[static_cast<std::size_t>(cell - 1)]->transform()->position();
    EXPECT_EQ(d.finishWorldPos, frame);
    EXPECT_EQ(d.rectTran->position(), frame);
    EXPECT_FALSE(board->kuanObjs()[static_cast<std::size_t>(cell - 1)]->activeSelf());
  }
  EXPECT_EQ(board->m_LevelName->text, "第1关");
}

TEST_F(BoardTest, APhraseThatRunsOffTheBoardIsSkippedWholeAndTheRestOfTheRowIsBuilt) {
  // Across from cell 4 (columns 4-7) and down from cell 13 (rows 3-6) both leave the board;
  // the phrase down column 2 fits.
  StartScene({{1, "1,4,画龙点睛|2,13,一心一意|2,2,乘龙快婿", 0}});
  prefs().SetInt(PlayerPrefsConfig::kCurTplId, 1);
  engine::LogCapture log;
  board->StartLevel();
  const std::map<int, std::string> expected{{2, "乘"}, {7, "龙"}, {12, "快"}, {17, "婿"}};
  EXPECT_EQ(Cells(*board), expected);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "phrase row 1: \"画龙点睛\" leaves the board"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "phrase row 1: \"一心一意\" leaves the board"), 1);
  EXPECT_EQ(board->phraseCharDatas().size() + board->tempList().size(), 25u) << "no tile is lost";
}

TEST_F(BoardTest, TheTrayFollowsTheOrderOfTheDrawsAndShowsTheLooseCellsFrames) {
  StartScene({{1, "1,6,画龙点睛|2,2,乘龙快婿", 4}});
  prefs().SetInt(PlayerPrefsConfig::kCurTplId, 1);
  engine::Random::InitState(99);
  board->StartLevel();

  // The same draws by hand: an index among all 7 characters, drawn again while it names one
  // already loose.
  engine::Random::InitState(99);
  std::vector<std::size_t> order;
  while (order.size() < 4) {
    const auto i = static_cast<std::size_t>(engine::Random::Range(0, 7));
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  }
  const auto& chars = board->phraseCharDatas();
  for (std::size_t j = 0; j < order.size(); ++j) {
    const PhraseCharData& d = chars[order[j]];
    EXPECT_FALSE(d.isFinish);
    EXPECT_EQ(d.rectTran->parent(), board->m_SelectedRoots[j].get()) << "slot " << j;
    EXPECT_EQ(d.rectTran->localPosition(), engine::Vec3{});
  }
  int framesShown = 0;
  for (std::size_t cell = 0; cell < 20; ++cell) {
    const bool loose = std::any_of(chars.begin(), chars.end(), [&](const PhraseCharData& d) {
      return !d.isFinish && static_cast<std::size_t>((d.row - 1) * 5 + d.column - 1) == cell;
    });
    EXPECT_EQ(board->kuanObjs()[cell]->activeSelf(), loose) << "cell " << cell + 1;
    framesShown += loose;
  }
  EXPECT_EQ(framesShown, 4);
}

TEST_F(BoardTest, TilesComeFromOnePoolOf25AcrossLevelsAndRestartsDrawANewRowAtTheSameLevel) {
  StartScene({{1, "1,1,一二三四", 1}, {2, "1,6,画龙点睛|2,2,乘龙快婿", 2}, {3, "2,3,甲乙丙丁|1,7,戊乙己庚|1,17,辛丁壬癸", 3}});
  prefs().SetInt(PlayerPrefsConfig::kCurLevel, 5);
  ASSERT_EQ(board->tempList().size(), 25u);
  const engine::Transform* pool = board->m_TempRoot.get();
  std::set<const engine::GameObject*> tiles;
  for (const auto& t : board->tempList()) tiles.insert(t.get());

  for (int round = 0; round < 12; ++round) {
    engine::Random::InitState(static_cast<std::uint32_t>(round + 1));
    MessageManager::Dispatch(MsgType::MainViewMsg::kRestartLevel);
    // A restart clears the stored row and draws one of the ids above 0 with the engine's
    // generator, at the level number already stored.
    engine::Random::InitState(static_cast<std::uint32_t>(round + 1));
    const int expectedId = 1 + engine::Random::Range(0, 3);
    EXPECT_EQ(board->curTplId(), expectedId);
    EXPECT_EQ(prefs().GetInt(PlayerPrefsConfig::kCurTplId), expectedId);
    EXPECT_EQ(board->curLevel(), 5);
    EXPECT_EQ(board->m_LevelName->text, "第5关");

    const std::size_t onBoard = board->phraseCharDatas().size();
    EXPECT_EQ(onBoard + board->tempList().size(), 25u);
    for (const PhraseCharData& d : board->phraseCharDatas()) EXPECT_TRUE(tiles.count(d.rectTran->gameObject()));
    for (const auto& t : board->tempList()) {
      EXPECT_TRUE(tiles.count(t.get()));
      EXPECT_FALSE(t->activeSelf());
      EXPECT_EQ(t->transform()->parent(), pool);
    }
  }
  EXPECT_EQ(pool->childCount() + board->m_ImageRoot->childCount(), 25 - static_cast<int>(Loose().size()));
}

TEST_F(BoardTest, TheStartButtonReplaysTheStoredRowAndDrawsOneOnlyWhenNoneIsStored) {
  StartScene({{1, "1,1,一二三四", 1}, {2, "1,6,五六七八", 1}, {0, "1,11,不可选中", 1}, {-4, "1,16,也不可选", 1}});
  prefs().SetInt(PlayerPrefsConfig::kCurTplId, 2);
  ASSERT_TRUE(engine::PointerScript::Click(board->m_StartBtn.get()));
  Frame();
  EXPECT_TRUE(board->m_LevelRoot->activeSelf());
  EXPECT_FALSE(board->m_StartRoot->activeSelf());
  EXPECT_EQ(board->curTplId(), 2);
  EXPECT_EQ(Cells(*board).begin()->second, "五");

  // Rows with ids of 0 or below are never drawn.
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    engine::Random::InitState(seed);
    MessageManager::Dispatch(MsgType::MainViewMsg::kRestartLevel);
    EXPECT_TRUE(board->curTplId() == 1 || board->curTplId() == 2) << board->curTplId();
  }

  // A stored row the table no longer has is replaced by a drawn one.
  prefs().SetInt(PlayerPrefsConfig::kCurTplId, 77);
  board->StartLevel();
  EXPECT_TRUE(board->curTplId() == 1 || board->curTplId() == 2);
  EXPECT_EQ(prefs().GetInt(PlayerPrefsConfig::kCurTplId), board->curTplId());
}

TEST_F(BoardTest, ARowWithNoLooseCharacterShowsNoFrameAndOnlyTimesOut) {
  StartScene({{1, "1,1,一二三四", 0}});
  prefs().SetInt(PlayerPrefsConfig::kCurTplId, 1);
  board->StartLevel();
  EXPECT_TRUE(Loose().empty());
  for (const auto& frame : board->kuanObjs()) EXPECT_FALSE(frame->activeSelf());
  Seconds(31);
  EXPECT_TRUE(Shown(ViewType::FailView));
  EXPECT_FALSE(Shown(ViewType::SuccessView));
}

TEST_F(BoardTest, OnlyTheAdVersionShowsTheRewardButtonsAndAsksForTheNativeAdvert) {
  struct Case {
    int version;
    std::string nativeId;
    bool partsShown;
    std::size_t nativeRequests;
  };
  for (const Case& c : {Case{0, "native-1", false, 0}, Case{1, "native-1", true, 1}, Case{1, "", true, 0}}) {
    SCOPED_TRACE(c.version);
    UserInfoManager::instance().clientVersion = c.version;
    UserInfoManager::instance().nativeAdId = c.nativeId;
    UserInfoManager::instance().money = 4321;
    ads.preloads.clear();
    if (!board) StartScene({{1, "1,1,一二三四", 1}});
    else ViewManager::instance()->ShowView(ViewType::MainView, {});
    EXPECT_TRUE(board->m_StartRoot->activeSelf());
    EXPECT_FALSE(board->m_LevelRoot->activeSelf());
    for (auto* part : {&board->m_ShieldRoot, &board->m_BankBtn, &board->m_TurntableBtn, &board->m_ShareBtn}) {
      EXPECT_EQ((*part)->activeSelf(), c.partsShown);
    }
    EXPECT_EQ(board->m_MoneyText->text, "4321");
    ASSERT_EQ(ads.preloads.size(), c.nativeRequests);
    if (c.nativeRequests) {
      EXPECT_EQ(ads.preloads[0].type, PangleAdType::PAT_NATIVE);
      EXPECT_EQ(ads.preloads[0].codeId, "native-1");
    }
  }
  // The start button hides the native advert and the shield with the start screen.
  UserInfoManager::instance().nativeAdId = "native-1";
  const int closes = ads.nativeCloses;
  engine::PointerEventData data;
  board->OnClickStartBtn(nullptr, data);
  EXPECT_EQ(ads.nativeCloses, closes + 1);
  EXPECT_FALSE(board->m_ShieldRoot->activeSelf());

  // The coin label follows the money message.
  UserInfoManager::instance().money = 17;
  MessageManager::Dispatch(MsgType::GlobalMsg::kUpdateMoneyMsg);
  EXPECT_EQ(board->m_MoneyText->text, "17");
}

TEST_F(BoardTest, EveryShippedRowBuildsItsWholeBoardAndScattersItsSlatCount) {
  StartScene({});
  const ConfigRowMap* rows = ConfigManager::instance().GetConfigDicByType(ConfigTypeEnum::Phrase);
  ASSERT_NE(rows, nullptr);
  ASSERT_GT(rows->size(), 100u);
  engine::LogCapture log;
  for (const auto& [id, base] : *rows) {
    const auto& row = dynamic_cast<const PhraseData&>(*base);
    // The cells the row's phrases cover, worked out from its text alone.
    std::set<int> cells;
    std::size_t at = 0;
    while (at <= row.content.size()) {
      const std::size_t end = std::min(row.content.find('|', at), row.content.size());
      const std::string phrase = row.content.substr(at, end - at);
      const int direction = std::stoi(phrase);
      const int start = std::stoi(phrase.substr(phrase.find(',') + 1));
      const std::size_t units = (phrase.size() - phrase.rfind(',') - 1) / 3;  // 3 UTF-8 bytes each
      for (std::size_t i = 0; i < units; ++i) cells.insert(start + static_cast<int>(i) * (direction == 1 ? 1 : 5));
      at = end + 1;
    }
    prefs().SetInt(PlayerPrefsConfig::kCurTplId, id);
    board->StartLevel();
    SCOPED_TRACE("row " + std::to_string(id));
    std::set<int> built;
    for (const PhraseCharData& d : board->phraseCharDatas()) built.insert((d.row - 1) * 5 + d.column);
    EXPECT_EQ(built, cells);
    EXPECT_EQ(board->phraseCharDatas().size(), cells.size());
    EXPECT_EQ(Loose().size(), static_cast<std::size_t>(row.slatNum));
    EXPECT_EQ(board->phraseCharDatas().size() + board->tempList().size(), 25u);
  }
  for (const auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace tesmaru::test
