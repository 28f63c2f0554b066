// Dragging characters back onto the board, through the same pointer dispatch a player
// uses, the level clock with its time-out, revive and the timed advert, and the hint.
#include <gtest/gtest.h>

#include <cmath>

#include "MainViewFixture.h"
#include "client/core/MsgType.h"
#include "support/ProtocolFixture.h"
#include "engine/input/PointerEventData.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/Slider.h"

namespace tesmaru::test {
namespace {

class PlacementTest : public MainViewFixture {
 protected:
  // Starts the stored row `id` of a table that holds only it.
  void Play(const std::string& content, int slatNum) {
    StartScene({{1, content, slatNum}});
    prefs().SetInt(PlayerPrefsConfig::kCurTplId, 1);
    board->StartLevel();
  }
  // A release of the tile at world point `at`, delivered to the board as the dispatch would.
  void ReleaseAt(const PhraseCharData* d, engine::Vec3 at) {
    engine::PointerEventData data;
    data.pointerCurrentRaycast.worldPosition = at;
    board->IconUp(TileOf(d), data);
  }
};

TEST_F(PlacementTest, ADraggedTileSnapsIntoItsCellAndTheLastOneWinsTheLevel) {
  Play("1,6,画龙点睛", 2);
  prefs().SetInt(PlayerPrefsConfig::kCurLevel, 4);
  board->StartLevel();
  ASSERT_EQ(Loose().size(), 2u);
  const PhraseCharData* first = Loose()[0];
  const PhraseCharData* second = Loose()[1];
  engine::Transform* slot = first->rectTran->parent();

  // Halfway there the tile is under the finger, still a child of its slot.
  const engine::Vec2 from = engine::PointerScript::CanvasPointOf(TileOf(first));
  const engine::Vec2 cell = engine::PointerScript::CanvasPointOfWorld(first->finishWorldPos, canvas());
  const engine::Vec2 halfway = (from + cell) * 0.5f;
  engine::PointerScript::Press(from);
  for (int i = 1; i <= 6; ++i) engine::PointerScript::Move(from + (halfway - from) * (static_cast<float>(i) / 6));
  Frame();
  EXPECT_EQ(first->rectTran->parent(), slot);
  // Its slot is drawn last in the tray, so the tile passes over the other loose ones.
  EXPECT_EQ(slot->parent()->GetChild(slot->parent()->childCount() - 1), slot);
  EXPECT_NEAR(engine::PointerScript::CanvasPointOf(TileOf(first)).x, halfway.x, 1.0f);
  EXPECT_NEAR(engine::PointerScript::CanvasPointOf(TileOf(first)).y, halfway.y, 1.0f);
  engine::PointerScript::Move(cell + engine::Vec2{20, -15});
  engine::PointerScript::Release(cell + engine::Vec2{20, -15});
  Frame();
  EXPECT_TRUE(first->isFinish);
  EXPECT_EQ(first->rectTran->parent(), board->m_ImageRoot.get());
  EXPECT_EQ(first->rectTran->position(), first->finishWorldPos);
  EXPECT_FALSE(Shown(ViewType::SuccessView));
  EXPECT_TRUE(board->canKeepTime());

  // A placed character no longer moves.
  ASSERT_TRUE(engine::PointerScript::Drag(TileOf(first), from, 8));
  Frame();
  EXPECT_EQ(first->rectTran->position(), first->finishWorldPos);

  ASSERT_TRUE(engine::PointerScript::Drag(
      TileOf(second), engine::PointerScript::CanvasPointOfWorld(second->finishWorldPos, canvas()), 8));
  Frame();
  EXPECT_TRUE(second->isFinish);
  EXPECT_TRUE(Shown(ViewType::SuccessView));
  EXPECT_FALSE(board->canKeepTime());
  EXPECT_EQ(prefs().GetInt(PlayerPrefsConfig::kCurLevel), 5);
  EXPECT_EQ(prefs().GetInt(PlayerPrefsConfig::kCurTplId), 0);
  EXPECT_TRUE(board->m_StartRoot->activeSelf());
  EXPECT_FALSE(board->m_LevelRoot->activeSelf());
  // The clock stays stopped under the won-level view.
  const float left = board->timeCounter();
  Seconds(3);
  EXPECT_EQ(board->timeCounter(), left);
}

TEST_F(PlacementTest, ASnapNeedsTheTileWithin3WorldUnitsOfItsOwnCell) {
  Play("1,6,画龙点睛", 4);
  const PhraseCharData* d = Loose()[0];
  const engine::Vec3 cell = d->finishWorldPos;
  // 3.0 itself, as the distance is computed in floats.
  engine::Vec3 edge = cell + engine::Vec3{3.0f, 0, 0};
  while (engine::Vec3::Distance(edge, cell) > 3.0f) edge.x = std::nextafter(edge.x, cell.x);
  ASSERT_EQ(engine::Vec3::Distance(edge, cell), 3.0f);

  ReleaseAt(d, cell + engine::Vec3{3.01f, 0, 0});
  EXPECT_FALSE(d->isFinish);
  EXPECT_EQ(d->rectTran->localPosition(), engine::Vec3{});
  ReleaseAt(d, cell + engine::Vec3{0, -2.2f, 0} + engine::Vec3{2.1f, 0, 0});  // 3.04 diagonally
  EXPECT_FALSE(d->isFinish);
  ReleaseAt(d, edge);
  EXPECT_TRUE(d->isFinish);
  EXPECT_EQ(d->rectTran->position(), cell);

  // One cell is 105 canvas units, 3.15 world units: a neighbour's centre is out of reach.
  const PhraseCharData* other = Loose()[0];
  const int cellNo = (other->row - 1) * 5 + other->column;
  const int neighbour = other->column < 4 ? cellNo + 1 : cellNo - 1;
  ReleaseAt(other, board->kuanObjs()[static_cast<std::size_t>(neighbour - 1)]->transform()->position());
  EXPECT_FALSE(other->isFinish);
}

TEST_F(PlacementTest, ATileGoesBackFromAnotherCellWithTheSameCharacterAndFromATap) {
  // 一 stands at cells 6 and 8; all four characters are loose.
  Play("1,6,一心一意", 4);
  const PhraseCharData* at6 = nullptr;
  for (const PhraseCharData* d : Loose()) {
    if (d->column == 1) at6 = d;
  }
  ASSERT_NE(at6, nullptr);
  engine::Transform* slot = at6->rectTran->parent();
  ASSERT_TRUE(engine::PointerScript::Drag(TileOf(at6), CellPoint(8), 8));
  Frame();
  EXPECT_FALSE(at6->isFinish);
  EXPECT_EQ(at6->rectTran->parent(), slot);
  EXPECT_EQ(at6->rectTran->localPosition(), engine::Vec3{});

  // A tap in the tray: the tray lies far from every cell, so the tile stays loose.
  ASSERT_TRUE(engine::PointerScript::Click(TileOf(at6)));
  Frame();
  EXPECT_FALSE(at6->isFinish);
  EXPECT_EQ(at6->rectTran->localPosition(), engine::Vec3{});
  for (const auto& traySlot : board->m_SelectedRoots) {
    for (const auto& frame : board->kuanObjs()) {
      EXPECT_GT(engine::Vec3::Distance(traySlot->position(), frame->transform()->position()), MainView::kRange);
    }
  }

  ASSERT_TRUE(engine::PointerScript::Drag(TileOf(at6), CellPoint(6), 8));
  Frame();
  EXPECT_TRUE(at6->isFinish);
}

TEST_F(PlacementTest, TheClockCountsDownStandsStillDuringAdvertsAndTimesOutIntoTheFailedView) {
  Play("1,6,画龙点睛", 2);
  Seconds(10);
  // The beat runs from the view's creation, so the first second may be cut short.
  EXPECT_GE(board->timeCounter(), 19.0f);
  EXPECT_LE(board->timeCounter(), 20.0f);
  EXPECT_FLOAT_EQ(board->m_TimeSlider->value, board->timeCounter() / 30.0f);

  UserInfoManager::instance().isPlayAd = true;
  const float paused = board->timeCounter();
  Seconds(12);
  EXPECT_EQ(board->timeCounter(), paused);
  UserInfoManager::instance().isPlayAd = false;

  Seconds(paused - 1.5);
  EXPECT_FALSE(Shown(ViewType::FailView));
  Seconds(2);
  EXPECT_EQ(board->timeCounter(), 0.0f);
  EXPECT_FALSE(board->canKeepTime());
  EXPECT_TRUE(Shown(ViewType::FailView));
  EXPECT_TRUE(board->m_LevelRoot->activeSelf());
  Seconds(5);
  EXPECT_EQ(board->timeCounter(), 0.0f);
}

TEST_F(PlacementTest, ReviveRefillsTheClockAndKeepsPlacedCharactersWhileTheBackButtonStopsIt) {
  Play("1,6,画龙点睛", 2);
  const PhraseCharData* placed = Loose()[0];
  const PhraseCharData* loose = Loose()[1];
  ReleaseAt(placed, placed->finishWorldPos);
  ASSERT_TRUE(placed->isFinish);
  Seconds(31);
  ASSERT_TRUE(Shown(ViewType::FailView));

  // What the failed view does on a watched video: the message, then it closes.
  MessageManager::Dispatch(MsgType::MainViewMsg::kReviveLevel);
  ViewManager::instance()->HideView(ViewType::FailView);
  EXPECT_EQ(board->timeCounter(), 30.0f);
  EXPECT_EQ(board->m_TimeSlider->value, 1.0f);
  EXPECT_TRUE(board->canKeepTime());
  EXPECT_TRUE(placed->isFinish);
  EXPECT_EQ(placed->rectTran->position(), placed->finishWorldPos);
  EXPECT_FALSE(loose->isFinish);
  Seconds(2);
  EXPECT_LT(board->timeCounter(), 30.0f);

  // Back to the start screen: the clock stops and the stored row is kept for the replay.
  UserInfoManager::instance().clientVersion = 1;
  UserInfoManager::instance().nativeAdId = "native-1";
  ASSERT_TRUE(engine::PointerScript::Click(board->m_BackBtn.get()));
  Frame();
  EXPECT_FALSE(board->canKeepTime());
  EXPECT_TRUE(board->m_StartRoot->activeSelf());
  EXPECT_TRUE(board->m_ShieldRoot->activeSelf());
  EXPECT_FALSE(board->m_LevelRoot->activeSelf());
  ASSERT_EQ(ads.preloads.size(), 1u);
  EXPECT_EQ(ads.preloads[0].type, PangleAdType::PAT_NATIVE);
  EXPECT_EQ(prefs().GetInt(PlayerPrefsConfig::kCurTplId), 1);
  const float left = board->timeCounter();
  Seconds(3);
  EXPECT_EQ(board->timeCounter(), left);
}

TEST_F(PlacementTest, ATileHeldWhenTheClockRunsOutGoesBackToItsSlotAndItsReleaseChangesNothing) {
  Play("1,6,画龙点睛", 1);
  const PhraseCharData* d = Loose()[0];
  engine::Transform* slot = d->rectTran->parent();
  const engine::Vec2 from = engine::PointerScript::CanvasPointOf(TileOf(d));
  const engine::Vec2 cell = engine::PointerScript::CanvasPointOfWorld(d->finishWorldPos, canvas());
  // The last loose tile is held over its own cell while the clock runs out.
  engine::PointerScript::Press(from);
  for (int i = 1; i <= 6; ++i) engine::PointerScript::Move(from + (cell - from) * (static_cast<float>(i) / 6));
  Frame();
  ASSERT_LT(engine::Vec3::Distance(d->rectTran->position(), d->finishWorldPos), MainView::kRange);
  Seconds(31);
  ASSERT_TRUE(Shown(ViewType::FailView));
  EXPECT_EQ(d->rectTran->parent(), slot);
  EXPECT_EQ(d->rectTran->localPosition(), engine::Vec3{});

  // Moving on and letting go over the cell neither moves the tile nor wins the level.
  engine::PointerScript::Move(cell + engine::Vec2{5, 5});
  Frame();
  EXPECT_EQ(d->rectTran->localPosition(), engine::Vec3{});
  engine::PointerScript::Release(cell);
  Frame();
  EXPECT_FALSE(d->isFinish);
  EXPECT_EQ(d->rectTran->localPosition(), engine::Vec3{});
  EXPECT_FALSE(Shown(ViewType::SuccessView));
  EXPECT_EQ(prefs().GetInt(PlayerPrefsConfig::kCurLevel), 1);
  EXPECT_EQ(prefs().GetInt(PlayerPrefsConfig::kCurTplId), 1);
  EXPECT_TRUE(board->m_LevelRoot->activeSelf());

  // A revive gives the board back to the player: the same tile now wins the level.
  MessageManager::Dispatch(MsgType::MainViewMsg::kReviveLevel);
  ViewManager::instance()->HideView(ViewType::FailView);
  ASSERT_TRUE(engine::PointerScript::Drag(TileOf(d), cell, 8));
  Frame();
  EXPECT_TRUE(d->isFinish);
  EXPECT_TRUE(Shown(ViewType::SuccessView));
  EXPECT_EQ(prefs().GetInt(PlayerPrefsConfig::kCurLevel), 2);
}

TEST_F(PlacementTest, TheTimedAdvertPlaysAfterItsIntervalOfAdvertFreeSecondsWhenSwitchedOn) {
  UserInfoManager& user = UserInfoManager::instance();
  user.fullVideoIntervals = {60, 30, 30, 30};
  user.fullAdTypes = {1};
  user.fullvideoId = "full-1";
  user.isFullScreenAdReady = true;
  Play("1,6,画龙点睛", 2);

  Seconds(59.5);
  EXPECT_TRUE(fullScreen.codeIds.empty());
  Seconds(1);
  ASSERT_EQ(fullScreen.codeIds.size(), 1u);
  EXPECT_EQ(fullScreen.codeIds[0], "full-1");
  EXPECT_TRUE(fullScreen.directShows[0]);
  EXPECT_TRUE(user.isPlayAd);
  EXPECT_EQ(user.fullVideoCounter, 0);
  // While it plays neither the counter nor the level clock moves.
  const float left = board->timeCounter();
  Seconds(20);
  EXPECT_EQ(user.fullVideoCounter, 0);
  EXPECT_EQ(board->timeCounter(), left);
  EXPECT_EQ(fullScreen.codeIds.size(), 1u);
  fullScreen.End();
  EXPECT_FALSE(user.isPlayAd);
  Seconds(5);
  EXPECT_GE(user.fullVideoCounter, 4);

  // Switched off: the counter keeps rising for the other placements, no video starts.
  user.fullAdTypes = {2, 4};
  user.fullVideoCounter = 0;
  Seconds(90);
  EXPECT_GE(user.fullVideoCounter, 89);
  EXPECT_EQ(fullScreen.codeIds.size(), 1u);
}

TEST_F(PlacementTest, TheHintAfterAWholeVideoGlidesOneTileHomeWithTheClockStoppedOncePerLevel) {
  NoticeRecorder notices;
  notices.Attach();
  UserInfoManager& user = UserInfoManager::instance();
  user.clientVersion = 1;
  Play("1,6,画龙点睛", 2);
  ASSERT_TRUE(board->m_HintBtn->activeInHierarchy());
  ASSERT_EQ(Loose().size(), 2u);
  const PhraseCharData* first = Loose()[0];
  const PhraseCharData* second = Loose()[1];

  // A video closed before its end gives nothing; the hint is still there.
  ASSERT_TRUE(engine::PointerScript::Click(board->m_HintBtn.get()));
  Frame();
  ASSERT_EQ(ads.plays.size(), 1u);
  EXPECT_EQ(ads.plays[0].type, PangleAdType::PAT_REWARDAD);
  EXPECT_EQ(ads.plays[0].codeId, MainView::kHintAdUnit);
  EXPECT_TRUE(user.isPlayAd);
  ads.End(AdCompleteType::ACT_CLOSE);
  Seconds(1);
  EXPECT_FALSE(user.isPlayAd);
  EXPECT_FALSE(board->hintUsed());
  EXPECT_EQ(Loose().size(), 2u);
  EXPECT_EQ(notices.tips, std::vector<std::string>{"看完视频才能获得提示"});

  // Watched to its end: the clock stands still while the video and its end card are up.
  ASSERT_TRUE(engine::PointerScript::Click(board->m_HintBtn.get()));
  Frame();
  ASSERT_EQ(ads.plays.size(), 2u);
  const float before = board->timeCounter();
  Seconds(3);
  EXPECT_EQ(board->timeCounter(), before);
  ads.videoOnScreen = true;
  ads.End(AdCompleteType::ACT_COMPLETE);
  Seconds(2);
  EXPECT_EQ(board->timeCounter(), before);
  EXPECT_FALSE(first->isFinish) << "the tile waits for the player to be back on the board";
  ads.videoOnScreen = false;
  Frame(5);
  EXPECT_TRUE(board->hintGliding());
  const engine::Vec3 partway = first->rectTran->position();
  EXPECT_NE(partway, first->finishWorldPos) << "it glides, not jumps";
  Seconds(MainView::kHintGlideSeconds);
  EXPECT_FALSE(board->hintGliding());
  EXPECT_TRUE(first->isFinish);
  EXPECT_EQ(first->rectTran->position(), first->finishWorldPos);
  EXPECT_EQ(first->rectTran->parent(), board->m_ImageRoot.get());
  EXPECT_FALSE(second->isFinish);
  EXPECT_FALSE(user.isPlayAd);
  EXPECT_FALSE(Shown(ViewType::SuccessView));
  Seconds(2.2);
  EXPECT_LT(board->timeCounter(), before) << "the level goes on";

  // One hint per level.
  ASSERT_TRUE(engine::PointerScript::Click(board->m_HintBtn.get()));
  Frame();
  EXPECT_EQ(ads.plays.size(), 2u);
  EXPECT_EQ(notices.tips.back(), "每关只能提示一次");

  ASSERT_TRUE(engine::PointerScript::Drag(
      TileOf(second), engine::PointerScript::CanvasPointOfWorld(second->finishWorldPos, canvas()), 8));
  Frame();
  EXPECT_TRUE(Shown(ViewType::SuccessView));

  // The next level has its hint again; the version without adverts has none.
  board->StartLevel();
  EXPECT_FALSE(board->hintUsed());
  user.clientVersion = 0;
  board->StartLevel();
  EXPECT_FALSE(board->m_HintBtn->activeSelf());
  notices.Detach();
}

}  // namespace
}  // namespace tesmaru::test
