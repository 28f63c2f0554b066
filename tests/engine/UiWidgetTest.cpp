// Widgets driven through the pointer dispatch: button, slider, scroll view (drag, inertia,
// edges, buttons inside it) and the one-line input field.
#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "engine/input/EventSystem.h"
#include "engine/input/IPointerClickHandler.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine::testing {
namespace {

// Counts calls through a bound member function. The delegate holds the counter's address, so a
// counter must outlive the clicks that can reach it.
struct Counter {
  int clicks = 0;
  void Hit() { ++clicks; }
};

class UiWidgetTest : public UiFixture {
 protected:
  // Adds an Image to the rect, the graphic that pointer hits land on.
  GameObject* Target(const std::string& name, GameObject* parent, Vec2 size, Vec2 pos) {
    GameObject* go = MakeRect(name, parent, size, pos);
    go->AddComponent<Image>();
    return go;
  }
};

TEST_F(UiWidgetTest, ButtonClicksOnlyWhileInteractable) {
  GameObject* go = Target("Btn", nullptr, {200, 100}, {});
  auto* button = go->AddComponent<Button>();
  Counter a, b;
  button->AddListener(Action::Bind<&Counter::Hit>(&a));
  button->AddListener(Action::Bind<&Counter::Hit>(&b));
  // Click queues the pointer events and Flush delivers them, so the counters are checked after the
  // flush.
  PointerScript::Click(go);
  PointerScript::Flush();
  EXPECT_EQ(a.clicks, 1);
  EXPECT_EQ(b.clicks, 1);

  // Delegates compare by bound object and function. The listener for a shares the function but not
  // the object, so it stays.
  button->RemoveListener(Action::Bind<&Counter::Hit>(&b));  // a fresh delegate finds the old one
  button->interactable = false;
  PointerScript::Click(go);
  PointerScript::Flush();
  EXPECT_EQ(a.clicks, 1);
  button->interactable = true;
  // The group sits on the canvas object, an ancestor of the button, while the button's own flag is
  // true again.
  auto* group = canvasObject->AddComponent<CanvasGroup>();
  group->interactable = false;
  PointerScript::Click(go);
  PointerScript::Flush();
  EXPECT_EQ(a.clicks, 1) << "a non-interactable group above disables the button";
  group->interactable = true;
  PointerScript::Click(go);
  PointerScript::Flush();
  // Of the four clicks, the first and the last got through. Counter b stays at 1 because its
  // listener was removed after the first.
  EXPECT_EQ(a.clicks, 2);
  EXPECT_EQ(b.clicks, 1);
}

TEST_F(UiWidgetTest, SliderShowsItsValueAndFollowsThePointer) {
  GameObject* root = MakeRect("Bar", nullptr, {400, 40});
  auto* slider = root->AddComponent<Slider>();
  // Stretched between anchors with zero size, so the fill's extent comes from the anchors alone
  // and the slider can show its value by moving them.
  GameObject* fill = MakeRect("Fill", root, {0, 0}, {}, {0, 0}, {1, 1});
  fill->AddComponent<Image>();
  slider->fillRect = fill->transform();
  float reported = -1;
  slider->onValueChanged = Delegate<void(float)>::FromCallable([&](float v) { reported = v; });

  // SetValue updates the fill and reports the change at once, with no frame in between.
  slider->SetValue(0.25f);
  EXPECT_EQ(fill->transform()->anchorMax().x, 0.25f);
  EXPECT_EQ(reported, 0.25f);
  slider->value = 2.0f;  // written directly (as a timer bar does): shown by the next frame, clamped
  Frame();
  EXPECT_EQ(slider->value, 1.0f);
  EXPECT_EQ(fill->transform()->anchorMax().x, 1.0f);
  // Brings the layout up to date, so that the rect read next reflects the moved anchor.
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(RectLayout::GetRect(fill->transform()).width, 400);

  slider->interactable = false;
  PointerScript::Press({-100, 0});
  PointerScript::Release({-100, 0});
  PointerScript::Flush();
  EXPECT_EQ(slider->value, 1.0f) << "a bar that is not interactable ignores the pointer";
  slider->interactable = true;
  // The bar spans -200 to 200, so -100 stands for (-100 + 200) / 400 = 0.25.
  PointerScript::Press({-100, 0});  // a quarter along the 400-wide area
  PointerScript::Move({-102, 0});   // below the drag threshold: sliders drag at once
  PointerScript::Flush();
  // The move to -102 gives 98 / 400 = 0.245. A slider that waited for the drag threshold would
  // still show 0.25.
  EXPECT_NEAR(slider->value, 0.245f, 1e-3);
  // Far past the right end at 200; the value stops at its maximum.
  PointerScript::Move({500, 0});
  PointerScript::Release({500, 0});
  PointerScript::Flush();
  EXPECT_EQ(slider->value, 1.0f);

  slider->direction = Slider::Direction::RightToLeft;
  slider->wholeNumbers = true;
  slider->maxValue = 10;
  // Rounded to the whole number 3, which is 0.3 of the range up to 10. Filling from the right, the
  // left anchor moves instead: 1 - 0.3 = 0.7.
  slider->SetValue(3.4f);
  EXPECT_EQ(slider->value, 3.0f);
  EXPECT_FLOAT_EQ(fill->transform()->anchorMin().x, 0.7f);
}

class UiScrollTest : public UiWidgetTest {
 protected:
  void SetUp() override {
    UiWidgetTest::SetUp();
    GameObject* view = Target("View", nullptr, {400, 400}, {});
    scroll = view->AddComponent<ScrollRect>();
    // Anchored and pivoted at the top edge, so its y is 0 at the start of the list and grows as it
    // scrolls, up to 2000 - 400 = 1600 at the end.
    content = MakeRect("Content", view, {400, 2000}, {}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
    scroll->content = content->transform();
    // Its centre is 100 below the content's top. With the list at the start that is canvas y 100,
    // so the button covers y from 50 to 150.
    button = MakeRect("Item", content, {300, 100}, {0, -100}, {0.5f, 1}, {0.5f, 1});
    button->AddComponent<Image>();
    item = button->AddComponent<Button>();
    item->AddListener(Action::Bind<&Counter::Hit>(&counter));
    // Lets the new objects go through one frame before a test sends pointer events.
    Frame();
  }
  // How far the content has scrolled up: 0 at the top, 1600 at the end.
  float Y() { return content->transform()->anchoredPosition().y; }
  // One pointer move per frame, as a finger reports them.
  void DragFrames(Vec2 from, Vec2 step, int frames) {
    // The press gets a frame of its own, and the release repeats the last move's position, so it
    // adds no distance. Steps of 20 at 60 frames a second make a drag of 1200 units a second.
    PointerScript::Press(from);
    Frame();
    for (int i = 1; i <= frames; ++i) {
      PointerScript::Move(from + step * static_cast<float>(i));
      Frame();
    }
    PointerScript::Release(from + step * static_cast<float>(frames));
    Frame();
  }
  ScrollRect* scroll = nullptr;
  GameObject* content = nullptr;
  GameObject* button = nullptr;
  Button* item = nullptr;
  // A fixture member, so it outlives the button that holds its address: TearDown destroys the
  // engine before the fixture goes.
  Counter counter;
};

TEST_F(UiScrollTest, DragOnAButtonScrollsTheListWithoutClicking) {
  // Starts at y 100, the button's centre, so button and list compete for the same press.
  DragFrames({0, 100}, {0, 20}, 10);  // 200 units up, starting on the button
  EXPECT_EQ(counter.clicks, 0);
  float afterRelease = Y();
  // Slightly under the 200 units dragged, leaving room for movement used up before the drag
  // begins.
  EXPECT_GT(afterRelease, 190);
  Frame(10);
  EXPECT_GT(Y(), afterRelease + 20) << "inertia carries the content on after the release";
  // Ten seconds of frames, enough for the inertia to die out; the five after it must not move the
  // content at all.
  Frame(600);
  float settled = Y();
  Frame(5);
  EXPECT_EQ(Y(), settled) << "and it comes to rest";
  EXPECT_LE(settled, 1600 + 0.5f) << "never past the end of the content";

  // A plain tap on the button still clicks.
  scroll->SetVerticalNormalizedPosition(1);
  // The content was just put back to the top, where the button is inside the viewport and can be
  // hit.
  PointerScript::Click(button);
  Frame();
  EXPECT_EQ(counter.clicks, 1);
}

TEST_F(UiScrollTest, ElasticEdgesSpringBackAndClampedEdgesHold) {
  // The list is already at its start, so the whole pull of 200 units goes beyond the edge.
  DragFrames({0, 0}, {0, -20}, 10);  // pull down past the top
  EXPECT_LT(Y(), -1) << "an elastic edge lets the content follow part of the way";
  EXPECT_GT(Y(), -200) << "but less than the finger moved";
  Frame(120);
  EXPECT_NEAR(Y(), 0, 0.5f) << "and springs back";

  scroll->movementType = ScrollRect::MovementType::Clamped;
  DragFrames({0, 0}, {0, -20}, 10);
  EXPECT_NEAR(Y(), 0, 1e-3);
  // The normalized position runs the other way from Y(): 0 is the end of the list and 1 its top.
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(Y(), 1600, 1e-2);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4);

  scroll->SetVerticalNormalizedPosition(1);
  PointerScript::Scroll({0, 0}, {0, -2});  // wheel towards the user: content moves up
  Frame();
  // A wheel step of -2 moves the content by twice the sensitivity, upwards, within a single frame.
  EXPECT_NEAR(Y(), 2 * scroll->scrollSensitivity, 1e-3);
}

TEST_F(UiScrollTest, ContentOutsideTheViewportIsNotHit) {
  // The item scrolled above the viewport cannot be clicked through the area above the list.
  content->transform()->SetAnchoredPosition({0, 300});
  Frame();
  // The button's centre is now at 100 + 300 = 400, while the viewport ends at 200. The check that
  // follows makes sure the point really is outside.
  Vec2 where = PointerScript::CanvasPointOf(button);
  EXPECT_GT(where.y, 200);
  PointerScript::Press(where);
  PointerScript::Release(where);
  Frame();
  EXPECT_EQ(counter.clicks, 0);
}

TEST_F(UiWidgetTest, InputFieldTakesTextWhileSelected) {
  GameObject* go = Target("Field", nullptr, {400, 80}, {});
  auto* field = go->AddComponent<InputField>();
  auto* label = MakeRect("Text", go, {0, 0}, {}, {0, 0}, {1, 1})->AddComponent<Text>();
  auto* hint = MakeRect("Hint", go, {0, 0}, {}, {0, 0}, {1, 1})->AddComponent<Text>();
  hint->text = "输入ID";
  field->textComponent = label;
  field->placeholder = hint;
  field->characterLimit = 6;
  std::string ended;
  field->onEndEdit = Delegate<void(const std::string&)>::FromCallable([&](const std::string& s) { ended = s; });
  // A second target away from the field, there to take the selection from it later.
  Target("Elsewhere", nullptr, {100, 100}, {0, 500});

  // Queues the text; the field sees it once a frame is stepped.
  auto type = [&](const std::string& s) { ui().scriptedInput().Push(InputEvent::TextInput(s)); };
  // Queued ahead of the click and handled in that order, so the field is not yet selected and
  // drops it.
  type("ignored before selection");
  PointerScript::Click(go);
  type("ab成语");
  // The field holds 4 characters by then, so c and d fit and the rest is cut. Counted in bytes,
  // the text would already be over the limit at 8.
  type("cdef");  // the limit is 6 characters, not bytes
  Frame();
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(field->text, "ab成语cd");
  EXPECT_FALSE(hint->enabled());
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(label->text.rfind("ab成语cd", 0), 0u) << "the label shows the text (and maybe the caret)";

  ui().scriptedInput().Push(InputEvent::KeyPress(InputEvent::KeyCode::Backspace));
  ui().scriptedInput().Push(InputEvent::KeyPress(InputEvent::KeyCode::Backspace));
  ui().scriptedInput().Push(InputEvent::KeyPress(InputEvent::KeyCode::Backspace));
  Frame();
  // Three presses take d, c and the three-byte 语, leaving no half character behind.
  EXPECT_EQ(field->text, "ab成") << "backspace removes whole characters";

  PointerScript::Click(GameObject::Find("Canvas/Elsewhere"));
  Frame();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, "ab成");
  // An exact comparison this time: without focus the label shows no caret.
  EXPECT_EQ(label->text, "ab成");

  field->text.clear();
  field->contentType = InputField::ContentType::IntegerNumber;
  PointerScript::Click(go);
  // The integer type drops the letter and the line break but keeps the digits on both sides,
  // giving 1234.
  type("12a3\n4");
  ui().scriptedInput().Push(InputEvent::KeyPress(InputEvent::KeyCode::Return));
  Frame(2);
  EXPECT_EQ(field->text, "1234");
  EXPECT_EQ(ended, "1234");
  // Return ends the edit, reports the text and also clears the selection, with no click elsewhere.
  EXPECT_EQ(ui().events().currentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace engine::testing
