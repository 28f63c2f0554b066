// Pointer dispatch: event order, drag threshold, drags that take a press away, handler
// lookup up the hierarchy, the raycast target rules and the world position of a hit.
#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "engine/input/EventSystem.h"
#include "engine/input/IBeginDragHandler.h"
#include "engine/input/IDragHandler.h"
#include "engine/input/IDropHandler.h"
#include "engine/input/IEndDragHandler.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/input/IPointerDownHandler.h"
#include "engine/input/IPointerEnterHandler.h"
#include "engine/input/IPointerExitHandler.h"
#include "engine/input/IPointerUpHandler.h"
#include "engine/input/IScrollHandler.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/RectMask2D.h"

namespace engine::testing {
namespace {

// Recorder behaviours append "name:event" lines to this shared log, and the tests compare it with
// the exact order expected. PointerScript calls only queue input; Dispatch delivers the queue, and
// Take returns the lines gathered since the last Take and empties the log. The tests therefore run
// in rounds of queue, dispatch and take, while the pointer's position carries over from one round
// to the next. That is why a later press on the same object has no second enter.
std::vector<std::string> g_log;

// Press, release and click only: lets drags pass to an ancestor.
class ClickRecorder : public Behaviour,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public IPointerEnterHandler,
                      public IPointerExitHandler {
 public:
  void OnPointerDown(PointerEventData&) override { g_log.push_back(name() + ":down"); }
  void OnPointerUp(PointerEventData&) override { g_log.push_back(name() + ":up"); }
  void OnPointerClick(PointerEventData&) override { g_log.push_back(name() + ":click"); }
  void OnPointerEnter(PointerEventData&) override { g_log.push_back(name() + ":enter"); }
  void OnPointerExit(PointerEventData&) override { g_log.push_back(name() + ":exit"); }
};

// Every kind, drags included.
class DragRecorder : public ClickRecorder,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler {
 public:
  void OnBeginDrag(PointerEventData& e) override {
    g_log.push_back(name() + ":begin");
    // Kept as a value so that a test can read it after the event has been dispatched.
    lastWorld = e.worldPosition();
  }
  void OnDrag(PointerEventData& e) override {
    g_log.push_back(name() + ":drag");
    lastWorld = e.worldPosition();
  }
  void OnEndDrag(PointerEventData&) override { g_log.push_back(name() + ":end"); }
  void OnDrop(PointerEventData&) override { g_log.push_back(name() + ":drop"); }
  void OnScroll(PointerEventData& e) override { g_log.push_back(name() + ":scroll " + std::to_string(int(e.scrollDelta.y))); }
  Vec3 lastWorld;
};

class InputDispatchTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // The log is global and outlives a single test, so entries left by an earlier one are dropped
    // here.
    g_log.clear();
  }
  GameObject* Target(const std::string& name, GameObject* parent, Vec2 size, Vec2 pos) {
    GameObject* go = MakeRect(name, parent, size, pos);
    // The Image is what a raycast can hit. A rect without one, such as the Viewport made with
    // MakeRect further down, is not a target itself.
    go->AddComponent<Image>();
    return go;
  }
  // Delivers the queued input at once, without running a frame.
  void Dispatch() { PointerScript::Flush(); }
  std::vector<std::string> Take() {
    auto out = g_log;
    g_log.clear();
    return out;
  }
};

using Log = std::vector<std::string>;

TEST_F(InputDispatchTest, TapGivesEnterDownUpClickAndMovingAwayExits) {
  GameObject* button = Target("Btn", nullptr, {200, 100}, {0, 0});
  button->AddComponent<ClickRecorder>();
  PointerScript::Click(button);
  Dispatch();
  EXPECT_EQ(Take(), (Log{"Btn:enter", "Btn:down", "Btn:up", "Btn:click"}));
  PointerScript::Move({400, 800});
  Dispatch();
  EXPECT_EQ(Take(), (Log{"Btn:exit"}));

  // Pressed on the button, released elsewhere: release but no click.
  PointerScript::Press({0, 0});
  // The pointer leaves before the button is released, so exit comes before up. The release still
  // goes to the object that was pressed, although the pointer is no longer over it.
  PointerScript::Release({400, 800});
  Dispatch();
  EXPECT_EQ(Take(), (Log{"Btn:enter", "Btn:down", "Btn:exit", "Btn:up"}));
}

TEST_F(InputDispatchTest, DragStartsAtTenPixelsAndEndsAfterReleaseClickAndDrop) {
  GameObject* tile = Target("Tile", nullptr, {100, 100}, {0, 0});
  tile->AddComponent<DragRecorder>();
  GameObject* cell = Target("Cell", nullptr, {100, 100}, {300, 0});
  cell->AddComponent<DragRecorder>();

  // At 1080 × 1920 output one canvas unit is one pixel.
  PointerScript::Press({0, 0});
  PointerScript::Move({9, 0});
  Dispatch();
  EXPECT_EQ(Take(), (Log{"Tile:enter", "Tile:down"})) << "9 pixels is below the threshold";
  PointerScript::Move({10, 0});
  PointerScript::Move({20, 0});
  Dispatch();
  // The move that reaches the threshold gives both begin and the first drag. The move to 20 gives
  // the second drag.
  EXPECT_EQ(Take(), (Log{"Tile:begin", "Tile:drag", "Tile:drag"}));
  // Released over itself: the press object still owns the click.
  PointerScript::Release({20, 0});
  Dispatch();
  // The tile reaches 50 units to each side, so at 20 the pointer is still on it. It is then both
  // the pressed object and the drop target, and the end of the drag comes last.
  EXPECT_EQ(Take(), (Log{"Tile:up", "Tile:click", "Tile:drop", "Tile:end"}));

  // Released over another object: release, drop on the object under the pointer, end.
  PointerScript::Press({0, 0});
  // One jump crosses the threshold and changes the object under the pointer. The exit and enter
  // are sent first, then the drag begins on the tile where the press was made.
  PointerScript::Move({300, 0});
  PointerScript::Release({300, 0});
  Dispatch();
  // There is no click because the release is over Cell, and no enter at the start because the
  // pointer was already resting on the tile.
  EXPECT_EQ(Take(), (Log{"Tile:down", "Tile:exit", "Cell:enter", "Tile:begin", "Tile:drag", "Tile:up", "Cell:drop",
                         "Tile:end"}));
}

TEST_F(InputDispatchTest, DragOfAnAncestorTakesThePressAwayFromAButton) {
  GameObject* list = Target("List", nullptr, {600, 600}, {0, 0});
  list->AddComponent<DragRecorder>();
  GameObject* button = Target("Btn", list, {200, 100}, {0, 0});
  button->AddComponent<ClickRecorder>();

  PointerScript::Press({0, 0});
  // The button reaches 50 units up and down, so at 30 the pointer is still on it. Without the
  // list's drag taking the press, this release would count as a click.
  PointerScript::Move({0, 30});
  PointerScript::Release({0, 30});
  Dispatch();
  // Enter goes to the button and also to its ancestor, the innermost first.
  EXPECT_EQ(Take(), (Log{"Btn:enter", "List:enter", "Btn:down", "List:begin", "Btn:up", "List:drag", "List:drop",
                         "List:end"}))
      << "the button gets its release when the list's drag starts, and no click";

  // A button that handles drags itself keeps them: the list never hears of it.
  GameObject* tile = Target("Tile", list, {100, 100}, {200, 200});
  tile->AddComponent<DragRecorder>();
  PointerScript::Press({200, 200});
  PointerScript::Move({200, 240});
  PointerScript::Release({200, 240});
  Dispatch();
  // The rfind call with position 0 tests only for a prefix. Other List lines are allowed here, as
  // just the start of a drag must stay with the tile.
  for (const auto& line : Take()) EXPECT_EQ(line.rfind("List:begin", 0), std::string::npos) << line;
}

TEST_F(InputDispatchTest, EventsGoToTheNearestAncestorWithAHandler) {
  GameObject* panel = Target("Panel", nullptr, {600, 600}, {0, 0});
  panel->AddComponent<DragRecorder>();
  GameObject* label = Target("Label", panel, {200, 100}, {0, 0});  // no handler of its own
  (void)label;
  PointerScript::Scroll({0, 0}, {0, 3});
  PointerScript::Click(label);
  Dispatch();
  // The label is what the pointer hits, but down, up, click and scroll all climb to the panel. The
  // click counts because press and release resolve to the same handler.
  EXPECT_EQ(Take(), (Log{"Panel:enter", "Panel:scroll 3", "Panel:down", "Panel:up", "Panel:click"}));

  // A disabled handler is skipped: the search goes on upwards (here: nothing).
  panel->GetComponent<DragRecorder>()->SetEnabled(false);
  PointerScript::Click(label);
  Dispatch();
  EXPECT_TRUE(Take().empty());
}

TEST_F(InputDispatchTest, RaycastTargetRules) {
  Target("Back", nullptr, {400, 400}, {0, 0});
  GameObject* front = Target("Front", nullptr, {400, 400}, {0, 0});  // later sibling: on top
  Vec2 screen = ui().CanvasToScreen({0, 0});
  // The lambda captures screen by reference, so assigning a new point later moves the next test
  // hit.
  auto hit = [&] {
    GameObject* go = ui().Raycast(screen).gameObject.get();
    return go ? go->name() : std::string("none");
  };
  EXPECT_EQ(hit(), "Front");
  front->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(hit(), "Back") << "not a raycast target: the pointer passes through";
  front->GetComponent<Image>()->raycastTarget = true;
  auto* group = front->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_EQ(hit(), "Back") << "group that does not block raycasts";
  group->blocksRaycasts = true;
  group->alpha = 0;
  // Only blocksRaycasts decides whether a group lets the pointer through. Its alpha does not
  // matter.
  EXPECT_EQ(hit(), "Front") << "an invisible group still blocks";
  front->SetActive(false);
  EXPECT_EQ(hit(), "Back") << "inactive objects are never hit";
  front->SetActive(true);

  // A mask clips hits on its children to its own rect.
  GameObject* viewport = MakeRect("Viewport", nullptr, {100, 100}, {0, 600});
  viewport->AddComponent<RectMask2D>();
  Target("Item", viewport, {100, 400}, {0, 0});
  screen = ui().CanvasToScreen({0, 600});
  EXPECT_EQ(hit(), "Item");
  // The item is 400 units tall around y = 600, so it spans 400 to 800 and contains 700. The
  // viewport spans only 550 to 650, so the mask alone causes the miss.
  screen = ui().CanvasToScreen({0, 700});
  EXPECT_EQ(hit(), "none") << "outside the viewport the item is clipped away";

  // A canvas with a higher sort order is on top of any sibling order.
  GameObject* overlayRoot = GameObject::Create("Overlay");
  overlayRoot->AddComponent<Canvas>()->sortingOrder = 10;
  Target("Lock", overlayRoot, {1080, 1920}, {0, 0});
  screen = ui().CanvasToScreen({0, 0});
  EXPECT_EQ(hit(), "Lock");
  // Lock covers the whole canvas, so with its canvas sorted below, the hit at the centre goes back
  // to Front.
  overlayRoot->GetComponent<Canvas>()->sortingOrder = -10;
  EXPECT_EQ(hit(), "Front");
}

TEST_F(InputDispatchTest, HitsCarryTheWorldPositionOnTheCanvasPlane) {
  // World canvas: origin (10, 5, 2), 0.03 world units per canvas unit.
  canvasObject->transform()->SetLocalPosition({10, 5, 2});
  canvasObject->transform()->SetLocalScale({0.03f, 0.03f, 0.03f});
  GameObject* tile = Target("Tile", nullptr, {100, 100}, {0, 0});
  auto* rec = tile->AddComponent<DragRecorder>();
  PointerScript::Press({0, 0});
  // Far enough to begin a drag, so lastWorld is filled by the drag hooks. The point is given in
  // canvas units, and 20 of them become 0.6 world units in y.
  PointerScript::Move({105, 20});
  Dispatch();
  // A 105-unit cell is 3.15 world units.
  EXPECT_NEAR(rec->lastWorld.x, 10 + 3.15f, 1e-3);
  EXPECT_NEAR(rec->lastWorld.y, 5 + 0.6f, 1e-3);
  EXPECT_NEAR(rec->lastWorld.z, 2, 1e-4);
  // The tile reaches only 50 units from the centre and the pointer is at 105. The drag goes on
  // with no object hit, and still has a world position taken from the canvas plane.
  EXPECT_EQ(ui().events().pointer().pointerCurrentRaycast.gameObject.get(), nullptr)
      << "the tile stayed put, so nothing is under the pointer";
  PointerScript::Release({105, 20});
  Dispatch();
}

TEST_F(InputDispatchTest, WindowLetterboxMapsPointerToTheSameCanvasPoint) {
  // The fixture is closed and opened again so that it is built with the new window size. The test
  // framework's own TearDown then matches the second SetUp.
  TearDown();
  width = 1000;  // wider than 9:16: bars left and right
  height = 960;
  SetUp();
  GameObject* button = Target("Btn", nullptr, {100, 100}, {-490, 0});  // at the canvas's left edge
  button->AddComponent<ClickRecorder>();
  Vec2 screen = ui().CanvasToScreen({-490, 0});
  // A height of 960 allows a 9:16 picture 540 wide, which leaves bars of (1000 - 540) / 2 = 230.
  // The scale is 960 / 1920 = 0.5, and -490 lies 50 units from the canvas edge at -540, so x is
  // 230 + 25 = 255.
  EXPECT_NEAR(screen.x, 230 + 50 * 0.5f, 1e-3);
  EXPECT_NEAR(screen.y, 480, 1e-3);
  ui().scriptedInput().Push(InputEvent::Down(screen));
  ui().scriptedInput().Push(InputEvent::Up(screen));
  ui().scriptedInput().Push(InputEvent::Down({100, 480}));  // on the bar: nothing there
  ui().scriptedInput().Push(InputEvent::Up({100, 480}));
  Dispatch();
  // The press on the bar reaches no object. Its only trace is the exit as the pointer leaves the
  // button.
  EXPECT_EQ(Take(), (Log{"Btn:enter", "Btn:down", "Btn:up", "Btn:click", "Btn:exit"}));
}

TEST_F(InputDispatchTest, ScriptedInputWaitsForTheFramesInputPhase) {
  GameObject* button = Target("Btn", nullptr, {200, 100}, {0, 0});
  button->AddComponent<ClickRecorder>();
  PointerScript::Click(button);
  EXPECT_TRUE(g_log.empty());
  // No Dispatch here: the frame itself must drain the queue.
  Frame();
  EXPECT_EQ(Take(), (Log{"Btn:enter", "Btn:down", "Btn:up", "Btn:click"}));
}

TEST_F(InputDispatchTest, DestroyingThePressedObjectMidGestureIsSafe) {
  GameObject* tile = Target("Tile", nullptr, {100, 100}, {0, 0});
  tile->AddComponent<DragRecorder>();
  PointerScript::Press({0, 0});
  PointerScript::Move({0, 50});
  // The tile is now both pressed and dragged, so the event system holds it in two roles when it is
  // destroyed.
  Dispatch();
  Object::Destroy(tile);
  Frame();
  // Discards what the gesture and the teardown have logged, so the last check covers only input
  // that arrives after the tile is gone.
  Take();
  PointerScript::Move({0, 80});
  PointerScript::Release({0, 80});
  Dispatch();
  EXPECT_TRUE(Take().empty());
  // The release must still end the press, even though no object is left to be told about it.
  EXPECT_FALSE(ui().events().isPointerDown());
}

}  // namespace
}  // namespace engine::testing
