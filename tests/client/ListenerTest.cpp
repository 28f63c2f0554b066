// The pointer listeners and the reporting scroll view, driven through the pointer
// dispatch: which events each listener takes decides whether a drag on a list item
// scrolls the list or stays on the item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewTestFixture.h"
#include "client/audio/AudioMgr.h"
#include "client/ui/CustomScrollRect.h"
#include "client/ui/PlayButtonSound.h"
#include "client/ui/UGUIEventListener.h"
#include "client/ui/UGUIPointClickEventListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/PointerEventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerScript.h"

namespace tesmaru::test {
namespace {

using engine::GameObject;
using engine::PointerEventData;
using engine::PointerScript;
using engine::Vec2;

// Records which handler saw which event, in order.
struct Journal {
  std::vector<std::string> calls;
  std::string lastData;
  void First(GameObject*, PointerEventData&) { calls.push_back("first"); }
  void Second(GameObject*, PointerEventData&) { calls.push_back("second"); }
  void Ext(GameObject*, PointerEventData&, const std::any& data) {
    // The pointer form of any_cast yields null on another type instead of throwing, so such a
    // payload is still journaled as "ext" but leaves lastData as it was.
    calls.push_back("ext");
    if (const auto* s = std::any_cast<std::string>(&data)) lastData = *s;
  }
  void Down(GameObject*, PointerEventData&) { calls.push_back("down"); }
  void Up(GameObject*, PointerEventData&) { calls.push_back("up"); }
  void BeginDrag(GameObject*, PointerEventData&) { calls.push_back("beginDrag"); }
  void Drag(GameObject*, PointerEventData&) { calls.push_back("drag"); }
  void EndDrag(GameObject*, PointerEventData&) { calls.push_back("endDrag"); }
  int Count(const std::string& name) const { return static_cast<int>(std::count(calls.begin(), calls.end(), name)); }
};

class ListenerTest : public ViewTestFixture {
 protected:
  void SetUp() override {
    ViewTestFixture::SetUp();
    canvas = MakeCanvas();
  }
  // The Image gives the rect something for the pointer to hit. Content, made with MakeRect alone,
  // has no graphic of its own.
  GameObject* Target(const std::string& name, GameObject* parent, Vec2 size, Vec2 pos = {}) {
    GameObject* go = MakeRect(name, parent, size, pos);
    go->AddComponent<engine::Image>();
    return go;
  }
  // One pointer move per frame, as a finger reports them.
  void DragFrames(Vec2 from, Vec2 step, int frames) {
    PointerScript::Press(from);
    Frame();
    for (int i = 1; i <= frames; ++i) {
      PointerScript::Move(from + step * static_cast<float>(i));
      Frame();
    }
    // Releases where the last move ended, so the release adds no movement. From (0, 100) with
    // steps of (0, 20) and 10 frames, both are at (0, 300).
    PointerScript::Release(from + step * static_cast<float>(frames));
    Frame();
  }
  GameObject* canvas = nullptr;
};

TEST_F(ListenerTest, GetKeepsOneListenerAndTheLastAssignedHandlerWins) {
  GameObject* go = Target("Btn", canvas, {300, 120});
  auto* click = UGUIPointClickEventListener::Get(go);
  // Get finds an existing listener before adding one: the second call returns the same pointer and
  // the component count stays at 1.
  EXPECT_EQ(UGUIPointClickEventListener::Get(go), click);
  EXPECT_EQ(go->GetComponents<UGUIPointClickEventListener>().size(), 1u);
  auto* events = UGUIEventListener::Get(go);
  EXPECT_EQ(UGUIEventListener::Get(go), events);
  EXPECT_EQ(go->GetComponents<UGUIEventListener>().size(), 1u);
  EXPECT_EQ(UGUIEventListener::Get(nullptr), nullptr);

  Journal j;
  click->onClick = UGUIPointClickEventListener::VoidDelegate::Bind<&Journal::First>(&j);
  // onClick holds one handler, so this assignment replaces the one above and "first" must not show
  // up in the journal.
  click->onClick = UGUIPointClickEventListener::VoidDelegate::Bind<&Journal::Second>(&j);
  click->onClickExt = UGUIPointClickEventListener::VoidExDelegate::Bind<&Journal::Ext>(&j);
  click->SetMsgData(std::string("item-7"));
  click->onDown = UGUIPointClickEventListener::VoidDelegate::Bind<&Journal::Down>(&j);
  events->onUp = UGUIEventListener::VoidDelegate::Bind<&Journal::Up>(&j);
  PointerScript::Click(go);
  PointerScript::Flush();
  // The sequence comes from two components on one object: "down" from the click listener, "up"
  // from the event listener, then the click, with onClick before onClickExt. Neither listener
  // keeps events from the other.
  EXPECT_EQ(j.calls, (std::vector<std::string>{"down", "up", "second", "ext"}));
  EXPECT_EQ(j.lastData, "item-7");
  EXPECT_EQ(std::any_cast<std::string>(click->curData()), "item-7");
}

TEST_F(ListenerTest, AClickListenerLetsTheListScrollAnEventListenerKeepsTheDrag) {
  for (const bool capture : {false, true}) {
    SCOPED_TRACE(capture ? "UGUIEventListener" : "UGUIPointClickEventListener");
    GameObject* view = Target(capture ? "ViewB" : "ViewA", canvas, {400, 400});
    auto* scroll = view->AddComponent<CustomScrollRect>();
    // Without inertia the content does not glide on after the release, so the measured movement is
    // the drag's own.
    scroll->inertia = false;
    GameObject* content = MakeRect("Content", view, {400, 2000});
    // Anchors and pivot at the top centre make anchoredPosition.y the distance scrolled up. With
    // 2000 units of content in a 400-unit view there are 1600 to scroll, so a drag of 200 meets no
    // limit.
    content->transform()->SetAnchorMin({0.5f, 1.0f});
    content->transform()->SetAnchorMax({0.5f, 1.0f});
    content->transform()->SetPivot({0.5f, 1.0f});
    scroll->content = content->transform();
    // The view's top edge is at y = 200, so 100 below it puts the item's centre at (0, 100),
    // exactly where the drag starts.
    GameObject* item = Target("Item", content, {300, 100}, {0, -100});
    item->transform()->SetAnchorMin({0.5f, 1.0f});
    item->transform()->SetAnchorMax({0.5f, 1.0f});
    Journal j;
    if (capture) {
      auto* l = UGUIEventListener::Get(item);
      l->onClick = UGUIEventListener::VoidDelegate::Bind<&Journal::First>(&j);
      l->onBeginDrag = UGUIEventListener::VoidDelegate::Bind<&Journal::BeginDrag>(&j);
      l->onDrag = UGUIEventListener::VoidDelegate::Bind<&Journal::Drag>(&j);
      l->onEndDrag = UGUIEventListener::VoidDelegate::Bind<&Journal::EndDrag>(&j);
    } else {
      // A click listener takes no drag events, so the drag goes past the item to the scroll view
      // above it.
      UGUIPointClickEventListener::Get(item)->onClick = UGUIPointClickEventListener::VoidDelegate::Bind<&Journal::First>(&j);
    }
    Frame();
    // Read after a frame, so that any first placement of the content is not counted as scrolling.
    const float before = content->transform()->anchoredPosition().y;
    DragFrames({0, 100}, {0, 20}, 10);  // 200 units up, starting on the item
    const float moved = content->transform()->anchoredPosition().y - before;
    EXPECT_EQ(j.Count("first"), 0) << "a drag is no click";
    if (capture) {
      EXPECT_EQ(moved, 0.0f);
      EXPECT_EQ(j.Count("beginDrag"), 1);
      // Ten moves are made; the lower bound leaves room for those used up before the drag counts
      // as begun. The limit of 150 out of 200 units in the other branch allows for the same.
      EXPECT_GE(j.Count("drag"), 8);
      EXPECT_EQ(j.Count("endDrag"), 1);
    } else {
      EXPECT_GT(moved, 150.0f);
    }
    // The next view is created at the same place, so this one must be gone before the pointer goes
    // there again.
    engine::Object::DestroyImmediate(view);
  }
}

TEST_F(ListenerTest, TheScrollViewReportsItsDragsAfterMovingItsContent) {
  GameObject* view = Target("View", canvas, {400, 400});
  auto* scroll = view->AddComponent<CustomScrollRect>();
  scroll->inertia = false;
  GameObject* content = MakeRect("Content", view, {400, 2000});
  content->transform()->SetAnchorMin({0.5f, 1.0f});
  content->transform()->SetAnchorMax({0.5f, 1.0f});
  content->transform()->SetPivot({0.5f, 1.0f});
  scroll->content = content->transform();
  Frame();
  const float start = content->transform()->anchoredPosition().y;
  std::vector<std::string> seen;
  std::vector<float> offsets;
  // Makes a callback that notes its name and how far the content has moved at the moment of the
  // call. The name is captured by value because the parameter is gone by then; the rest are
  // references to this test's locals, so the callbacks may run just as long as those exist.
  auto record = [&](const char* what) {
    return CustomScrollRect::DragCallback::FromCallable([&, what](PointerEventData&) {
      seen.push_back(what);
      offsets.push_back(content->transform()->anchoredPosition().y - start);
    });
  };
  scroll->onBeginDrag = record("begin");
  scroll->onDrag = record("drag");
  scroll->onEndDrag = record("end");
  // Five steps of 30 carry the pointer 150 units up.
  DragFrames({0, 0}, {0, 30}, 5);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), "begin");
  EXPECT_EQ(seen.back(), "end");
  EXPECT_FALSE(scroll->isDragging());
  // Each drag step is reported after the content has followed it.
  ASSERT_GE(offsets.size(), 2u);
  // The last entry belongs to "end", so the one before it is the final drag step, made with the
  // pointer at 150. The limit of 100 allows for movement lost before the drag begins.
  EXPECT_GT(offsets[offsets.size() - 2], 100.0f);
}

TEST_F(ListenerTest, AButtonSoundPlaysItsClipOnClickAndNothingWithoutAPath) {
  ASSERT_TRUE(OpenPackagedContent()) << "the packaged content is missing: build the tesmaru_content target";
  // The audio system is started before the manager that plays through it, and the end of the test
  // undoes this in reverse order.
  engine::AudioSystem::Start(engine::AudioSystem::Mode::Headless);
  auto* audio = engine::GameObject::Create("AudioMgr")->AddComponent<AudioMgr>();
  constexpr const char* kClick = "Common/Music/Ui/ui_Sound_CommonClick";
  GameObject* silent = Target("Silent", canvas, {200, 100}, {0, 300});
  silent->AddComponent<PlayButtonSound>();
  GameObject* loud = Target("Loud", canvas, {200, 100}, {0, -300});
  loud->AddComponent<PlayButtonSound>()->SoundPath = kClick;
  Frame();

  // The silent button goes first, while the clip is not yet cached; after the loud one its check
  // would prove nothing.
  PointerScript::Click(silent);
  PointerScript::Flush();
  EXPECT_FALSE(audio->IsClipCached(kClick));
  PointerScript::Click(loud);
  PointerScript::Flush();
  EXPECT_TRUE(audio->IsClipCached(kClick)) << "the click played its clip through the audio manager";
  engine::Object::DestroyImmediate(audio->gameObject());
  engine::AudioSystem::Shutdown();
}

}  // namespace
}  // namespace tesmaru::test
