// Layout of anchored rects (fixed, stretched, pivots, nesting), the two views of a rect's
// placement kept in step, and screen-to-rect conversion.
#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine::testing {
namespace {

class UiLayoutTest : public UiFixture {};

TEST_F(UiLayoutTest, AnchorsPivotsAndStretchPlaceRects) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, size, anchored;
    Rect expectRect;      // in its own space
    Vec2 expectPosition;  // local position in the canvas
  } cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {-100, -50, 200, 100}, {0, 0}},
      {"pivot bottom-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {10, 20}, {0, 0, 200, 100}, {10, 20}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {200, 100}, {30, -40}, {0, -100, 200, 100}, {-540 + 30, 960 - 40}},
      {"full stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -200}, {0, 0}, {-490, -860, 980, 1720}, {0, 0}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 150}, {0, 0}, {-540, 0, 1080, 150}, {0, -960}},
  };
  for (const auto& c : cases) {
    GameObject* go = MakeRect(c.what, nullptr, c.size, c.anchored, c.anchorMin, c.anchorMax, c.pivot);
    Canvas::ForceUpdateCanvases();
    Rect r = RectLayout::GetRect(go->transform());
    EXPECT_EQ(r, c.expectRect) << c.what;
    EXPECT_NEAR(go->transform()->localPosition().x, c.expectPosition.x, 1e-3) << c.what;
    EXPECT_NEAR(go->transform()->localPosition().y, c.expectPosition.y, 1e-3) << c.what;
  }
}

TEST_F(UiLayoutTest, NestedStretchFollowsItsParentsSize) {
  GameObject* panel = MakeRect("Panel", nullptr, {600, 400}, {100, 0});
  GameObject* fill = MakeRect("Fill", panel, {-20, -20}, {}, {0, 0}, {0.5f, 1});  // left half, 10 margin
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(RectLayout::GetRect(fill->transform()), (Rect{-140, -190, 280, 380}));
  EXPECT_NEAR(fill->transform()->localPosition().x, -150, 1e-3);
  EXPECT_NEAR(fill->transform()->position().x, -50, 1e-3);

  panel->transform()->SetSizeDelta({1000, 400});
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(RectLayout::GetRect(fill->transform()).width, 480);
  EXPECT_NEAR(fill->transform()->localPosition().x, -250, 1e-3);
}

TEST_F(UiLayoutTest, PositionSetByCodeBecomesTheAnchoredPosition) {
  GameObject* slot = MakeRect("Slot", nullptr, {100, 100}, {-300, -600});
  GameObject* tile = MakeRect("Tile", slot, {100, 100}, {0, 0});
  GameObject* board = MakeRect("Board", nullptr, {500, 500}, {0, 200});
  Canvas::ForceUpdateCanvases();

  // Dragged by world position: stays where it was put.
  tile->transform()->SetPosition({-250, -500, 0});
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(tile->transform()->position().x, -250, 1e-3);
  EXPECT_NEAR(tile->transform()->anchoredPosition().y, 100, 1e-3);

  // Back to its slot by local position zero.
  tile->transform()->SetLocalPosition({0, 0, 0});
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(tile->transform()->anchoredPosition(), (Vec2{0, 0}));

  // Moved to another parent keeping its world place: the layout keeps it there too.
  tile->transform()->SetPosition({40, 260, 0});
  tile->transform()->SetParent(board->transform(), true);
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(tile->transform()->position().x, 40, 1e-3);
  EXPECT_NEAR(tile->transform()->position().y, 260, 1e-3);
  EXPECT_NEAR(tile->transform()->anchoredPosition().x, 40, 1e-3);
  EXPECT_NEAR(tile->transform()->anchoredPosition().y, 60, 1e-3);

  // And an anchored position set by code wins over the old local position.
  tile->transform()->SetAnchoredPosition({-10, -20});
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(tile->transform()->position().x, -10, 1e-3);
  EXPECT_NEAR(tile->transform()->position().y, 180, 1e-3);
}

TEST_F(UiLayoutTest, ListRowsStackAndTheContentGrowsWithThem) {
  // A scroll list's content: top-anchored, rows made from a template at local position zero.
  GameObject* content = MakeRect("Content", nullptr, {0, 0}, {}, {0, 1}, {1, 1}, {0.5f, 1});
  auto* list = content->AddComponent<VerticalLayoutGroup>();
  list->paddingTop = 20;
  list->spacing = 10;
  list->childForceExpandWidth = true;
  content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  std::vector<GameObject*> rows;
  for (int i = 0; i < 4; ++i) {
    rows.push_back(MakeRect("Row", content, {300, 120}));
    rows.back()->transform()->SetLocalPosition({0, 0, 0});
  }
  rows[2]->SetActive(false);  // hidden rows take no room
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(RectLayout::GetRect(content->transform()).height, 20 + 3 * 120 + 2 * 10);
  auto top = [](GameObject* row) { return row->transform()->position().y + 60; };
  EXPECT_NEAR(top(rows[0]), 960 - 20, 1e-3);
  EXPECT_NEAR(top(rows[1]), 960 - 20 - 130, 1e-3);
  EXPECT_NEAR(top(rows[3]), 960 - 20 - 260, 1e-3);
  EXPECT_EQ(RectLayout::GetRect(rows[0]->transform()).width, 1080) << "rows stretched to the list's width";

  rows[2]->SetActive(true);
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(RectLayout::GetRect(content->transform()).height, 20 + 4 * 120 + 3 * 10);
  EXPECT_NEAR(top(rows[3]), 960 - 20 - 390, 1e-3);
}

TEST_F(UiLayoutTest, GridFillsRowsFromTheTopLeft) {
  GameObject* grid = MakeRect("Grid", nullptr, {350, 400}, {}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1});
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 50};
  g->spacing = {10, 5};
  std::vector<GameObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(MakeRect("Cell", grid, {1, 1}));
  Canvas::ForceUpdateCanvases();
  auto corner = [](GameObject* c) { return c->transform()->position().xy() + Vec2{-50, 25}; };  // top-left
  EXPECT_EQ(corner(cells[0]), (Vec2{0, 0}));
  EXPECT_EQ(corner(cells[2]), (Vec2{220, 0})) << "three 100-wide columns fit in 350";
  EXPECT_EQ(corner(cells[3]), (Vec2{0, -55}));
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 2;
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(corner(cells[4]), (Vec2{0, -110}));
  EXPECT_EQ(g->PreferredSize(), (Vec2{210, 160}));
}

TEST_F(UiLayoutTest, LayoutPlacesOnlyWhatChangedAndWhatDependsOnIt) {
  // A panel of 20 fixed-size cells, each holding a label.
  GameObject* panel = MakeRect("Panel", nullptr, {600, 600});
  std::vector<GameObject*> cells;
  for (int i = 0; i < 20; ++i) {
    cells.push_back(MakeRect("Cell", panel, {50, 50}, {}, {0, 1}, {0, 1}));
    MakeRect("Label", cells.back(), {40, 20});
  }
  Frame(2);
  RectLayout::ApplyAll();
  EXPECT_EQ(RectLayout::lastPlacedCount(), 0) << "nothing changed: nothing placed";

  cells[3]->transform()->SetAnchoredPosition({100, -100});
  RectLayout::ApplyAll();
  EXPECT_EQ(RectLayout::lastPlacedCount(), 1) << "a moved cell keeps its size: its label stays put";
  EXPECT_NEAR(cells[3]->transform()->localPosition().x, -300 + 100, 1e-3);

  // The panel's size moves every top-left anchored cell, not their labels.
  panel->transform()->SetSizeDelta({800, 600});
  RectLayout::ApplyAll();
  EXPECT_EQ(RectLayout::lastPlacedCount(), 21);
  EXPECT_NEAR(cells[3]->transform()->localPosition().x, -400 + 100, 1e-3);
  EXPECT_NEAR(cells[0]->transform()->localPosition().y, 300, 1e-3);

  // Laid out by the same frame's later pass as before: a row resized by code pushes the
  // rows below it down before the frame is drawn.
  GameObject* list = MakeRect("List", nullptr, {400, 0}, {}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
  list->AddComponent<VerticalLayoutGroup>();
  std::vector<GameObject*> rows;
  for (int i = 0; i < 3; ++i) rows.push_back(MakeRect("Row", list, {400, 100}));
  Frame();
  const float below = rows[2]->transform()->localPosition().y;
  rows[0]->transform()->SetSizeDelta({400, 150});
  RectLayout::ApplyAll();
  EXPECT_NEAR(rows[2]->transform()->localPosition().y, below - 50, 1e-3);
  // A row switched off frees its room by the next frame's layout, which places drivers first.
  rows[1]->SetActive(false);
  Frame();
  EXPECT_NEAR(rows[2]->transform()->localPosition().y, below - 50 + 100, 1e-3);
}

TEST_F(UiLayoutTest, CanvasesAreListedInTreeOrderWithoutASearch) {
  GameObject* second = GameObject::Create("Second");
  GameObject* holder = GameObject::Create("Holder");
  GameObject* nested = GameObject::Create("Nested", holder->transform());
  auto* secondCanvas = second->AddComponent<Canvas>();
  auto* nestedCanvas = nested->AddComponent<Canvas>();
  holder->transform()->SetAsFirstSibling();
  EXPECT_EQ(Canvas::InLoadedScenes(), Object::FindObjectsOfType<Canvas>());
  EXPECT_EQ(Canvas::InLoadedScenes(), (std::vector<Canvas*>{nestedCanvas, canvas, secondCanvas}));
  holder->SetActive(false);
  EXPECT_EQ(Canvas::InLoadedScenes(), (std::vector<Canvas*>{canvas, secondCanvas}));
  EXPECT_EQ(Canvas::InLoadedScenes(true), Object::FindObjectsOfType<Canvas>(true));
  Object::DestroyImmediate(second);
  EXPECT_EQ(Canvas::InLoadedScenes(true), (std::vector<Canvas*>{nestedCanvas, canvas}));
}

TEST_F(UiLayoutTest, ScreenPointToLocalPointInRectangle) {
  // A rotated, scaled joystick area on a world-space canvas: the conversion undoes all of it.
  canvasObject->transform()->SetLocalPosition({5, -3, 0});
  canvasObject->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
  GameObject* area = MakeRect("Area", nullptr, {200, 200}, {-300, -500});
  area->transform()->SetLocalEulerAngles({0, 0, 90});
  area->transform()->SetLocalScale({2, 2, 1});
  Vec2 screen = ui().CanvasToScreen({-300 - 40, -500 + 20});  // 20 right of centre in area space, 10 up in it
  Vec2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(area->transform(), screen, local));
  EXPECT_NEAR(local.x, 10, 1e-2);
  EXPECT_NEAR(local.y, 20, 1e-2);
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(area->transform(), screen));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(area->transform(), ui().CanvasToScreen({200, 0})));

  GameObject* loose = GameObject::Create("NotOnACanvas");
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(loose->transform(), screen, local));
}

}  // namespace
}  // namespace engine::testing
