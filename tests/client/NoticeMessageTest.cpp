// Tips, boxes, only-sure boxes, the video-enter box and the lock screen, presented by the
// notice layer from the packaged templates and driven through ScreenManager and the
// pointer dispatch a player uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewTestFixture.h"
#include "client/core/MessageManager.h"
#include "client/core/MsgType.h"
#include "client/scenes/LoadingUIRoot.h"
#include "client/ui/NoticeMessage.h"
#include "client/ui/ScreenManager.h"
#include "client/ui/VideoEnterBox.h"
#include "client/ui/WindowBoxs.h"
#include "client/ui/WindowOnlySureBoxs.h"
#include "client/ui/WindowTips.h"
#include "engine/core/Log.h"
#include "engine/render/PngCodec.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerScript.h"

namespace tesmaru::test {
namespace {

using engine::Action;
using engine::PointerScript;

// A ScreenManager of its own for each test (the lock count starts at 0).
class TestScreens : public ScreenManager {};

// The actions are bound to the address of a Calls object, so it has to outlive any click that can
// still run them.
struct Calls {
  int sure = 0;
  int cancel = 0;
  void Sure() { ++sure; }
  void Cancel() { ++cancel; }
};

class NoticeTest : public ViewTestFixture {
 protected:
  void SetUp() override {
    ViewTestFixture::SetUp();
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can use `notice`
    // without checking it again.
    ASSERT_TRUE(OpenPackagedContent()) << "the packaged content is missing: build the tesmaru_content target";
    notice = NoticeMessage::CreateNoticeRoot();
    Frame();  // its OnCreated loads the templates and the lock screen
    ASSERT_TRUE(notice->m_LockScreen);
  }

  // A click at a canvas position (canvas centre origin, y up), dispatched at once.
  static void ClickAt(engine::Vec2 canvas) {
    PointerScript::Press(canvas);
    PointerScript::Release(canvas);
    PointerScript::Flush();
  }
  static void Click(const engine::Ref<engine::GameObject>& go) {
    // A failed ASSERT leaves only this helper. The calling test goes on with the failure recorded,
    // so its later checks may fail as well.
    ASSERT_TRUE(go);
    PointerScript::Click(go.get());
    PointerScript::Flush();
  }
  // activeInHierarchy also counts the parents, so a circle left active under a hidden lock screen
  // reads as not shown. A missing circle reads the same way, which a test must rule out for
  // itself.
  bool CircleShown() const { return notice->m_circleObj && notice->m_circleObj->activeInHierarchy(); }

  TestScreens screens;
  NoticeMessage* notice = nullptr;
};

TEST_F(NoticeTest, TheLockScreenIsTheFirstChildAndStartsHidden) {
  EXPECT_EQ(notice->m_LockScreen->transform()->GetSiblingIndex(), 0);
  EXPECT_EQ(notice->m_LockScreen->name(), "LockScreen");
  EXPECT_FALSE(notice->m_LockScreen->activeSelf());
  ASSERT_TRUE(notice->m_TipTemplet && notice->m_BoxTemplet && notice->m_SureBoxTemplet && notice->m_VideoEnterTemplet);
}

TEST_F(NoticeTest, EveryNoticeTemplateAndTheLoadingScreenBindWithoutErrors) {
  struct Case {
    std::string_view path;
    std::string_view root;
  };
  const Case cases[] = {
      {NoticeMessage::kTipPath, "WindowsTips"},
      {NoticeMessage::kBoxPath, "WindowsBoxs"},
      {NoticeMessage::kOnlySureBoxPath, "WindowsOnlySureBoxs"},
      {NoticeMessage::kVideoEnterBox, "WindowsEnterBoxs"},
      {NoticeMessage::kLockScreenPath, "LockScreen"},
      {"UI/View/LoadingView/LoadingUIRoot", "LoadingUIRoot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path));
    // A capture for each template ties a logged error to the path named in the trace.
    engine::LogCapture log;
    engine::GameObject* go = UResources::InstantiateFromAB(c.path, nullptr, false);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), c.root);
    for (const auto& line : log.lines()) {
      EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
    // No frame runs inside this loop, so the object is destroyed at once instead of being left for
    // a frame's end.
    engine::Object::DestroyImmediate(go);
  }
  // The windows find their parts.
  auto* box = UResources::InstantiateFromAB<WindowBoxs>(NoticeMessage::kBoxPath, notice->transform(), false);
  ASSERT_NE(box, nullptr);
  // No frame has run since the window was made, so its parts must be bound during instantiation.
  // The same holds for the four windows below.
  EXPECT_TRUE(box->m_Tips && box->m_SureBtn && box->m_CancelBtn && box->m_SureText && box->m_CancelText && box->m_mask);
  auto* sure = UResources::InstantiateFromAB<WindowOnlySureBoxs>(NoticeMessage::kOnlySureBoxPath, nullptr, false);
  ASSERT_NE(sure, nullptr);
  EXPECT_TRUE(sure->m_Tips && sure->m_SureBtn && sure->m_BlackBgBtn && sure->m_SureText);
  auto* enter = UResources::InstantiateFromAB<VideoEnterBox>(NoticeMessage::kVideoEnterBox, nullptr, false);
  ASSERT_NE(enter, nullptr);
  EXPECT_TRUE(enter->videoIdField && enter->startVideoBtn);
  auto* tip = UResources::InstantiateFromAB<WindowTips>(NoticeMessage::kTipPath, nullptr, false);
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->m_Tips && tip->m_Group);
  auto* loading = UResources::InstantiateFromAB<LoadingUIRoot>("UI/View/LoadingView/LoadingUIRoot", nullptr, false);
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(loading->m_TipText && loading->m_LoadingProcesser && loading->m_InfoObj);
}

TEST_F(NoticeTest, TwoQuickTipsShareOneWindowAndARemainingTipStandsBeside) {
  screens.ShowTip("金币不足");
  ASSERT_EQ(notice->m_WindowTipsList.size(), 1u);
  // The raw pointer stays usable through the test because a finished tip is deactivated and
  // pooled, not destroyed.
  WindowTips* first = notice->m_WindowTipsList[0].get();
  Seconds(1.0);
  EXPECT_GT(first->transform()->localPosition().y, 0.0f);

  screens.ShowTip("网络异常，请重试");
  ASSERT_EQ(notice->m_WindowTipsList.size(), 1u);
  EXPECT_EQ(notice->m_WindowTipsList[0].get(), first);
  EXPECT_EQ(first->content(), "网络异常，请重试");
  EXPECT_EQ(first->transform()->localPosition().y, 0.0f) << "the animation starts again";

  // 4.5 s after the first tip: its own animation would have ended, the restarted one runs.
  Seconds(3.5);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_TRUE(notice->m_RemainTipsList.empty());

  // With isRemain the request leaves the running tip as it is and takes a window of its own, where
  // a plain request would have replaced the text in the first one.
  screens.ShowTip("第二关", /*isRemain=*/true);
  ASSERT_EQ(notice->m_WindowTipsList.size(), 2u);
  WindowTips* second = notice->m_WindowTipsList[1].get();
  EXPECT_NE(second, first);
  EXPECT_GT(second->transform()->GetSiblingIndex(), first->transform()->GetSiblingIndex());

  // The first window was restarted at 1.0 s and the clock now reaches 5.1 s, so it has run for 4.1
  // s. The second, shown at 4.5 s, has run for only 0.6 s.
  Seconds(0.6);  // the restarted tip has lived its 4 seconds
  ASSERT_EQ(notice->m_WindowTipsList.size(), 1u);
  EXPECT_EQ(notice->m_WindowTipsList[0].get(), second);
  EXPECT_FALSE(first->gameObject()->activeSelf());
  ASSERT_EQ(notice->m_RemainTipsList.size(), 1u);
  // The height is put back on the way into the pool, so the next tip does not begin where this one
  // ended.
  EXPECT_EQ(first->transform()->localPosition().y, 0.0f);

  // 0.6 + 3.5 = 4.1 s takes the second tip past its 4 seconds too, and both windows now lie in the
  // pool.
  Seconds(3.5);
  EXPECT_TRUE(notice->m_WindowTipsList.empty());
  EXPECT_EQ(notice->m_RemainTipsList.size(), 2u);

  // The pool serves the next tip; nothing new is made.
  const int children = notice->transform()->childCount();
  screens.ShowTip("again");
  // An equal child count shows that no window was made, and the pool going from 2 to 1 shows where
  // this one came from.
  EXPECT_EQ(notice->transform()->childCount(), children);
  EXPECT_EQ(notice->m_RemainTipsList.size(), 1u);
}

TEST_F(NoticeTest, CleanPoolDestroysIdleWindowsOnlyAndAnAnimatingTipStillEnds) {
  screens.ShowTip("a");
  Seconds(2.0);
  screens.ShowTip("b", true);
  // "a" has now run for 4.2 s and "b", shown 2 s later, for 2.2 s, so there is one window in each
  // list when the pool is cleaned.
  Seconds(2.2);  // "a" is back in the pool, "b" is halfway
  ASSERT_EQ(notice->m_RemainTipsList.size(), 1u);
  // A Ref reads false once its object is destroyed, which a raw pointer could not tell.
  engine::Ref<engine::GameObject> idle = notice->m_RemainTipsList[0];
  engine::Ref<WindowTips> animating = notice->m_WindowTipsList[0];

  MessageManager::Dispatch(MsgType::NoticeMsg::CleanPool);
  // The frame gives a destroy that waits for the frame's end the time to take place before the
  // check.
  Frame();
  EXPECT_FALSE(idle) << "idle windows are destroyed";
  EXPECT_TRUE(notice->m_RemainTipsList.empty());
  ASSERT_TRUE(animating);
  EXPECT_TRUE(animating->gameObject()->activeSelf());

  // "b" passes its 4 seconds here. The pool was emptied before, so its single entry has to be this
  // same window, which shows that the cleaning did not break its way back.
  Seconds(2.0);
  EXPECT_TRUE(notice->m_WindowTipsList.empty());
  ASSERT_EQ(notice->m_RemainTipsList.size(), 1u);
  EXPECT_EQ(notice->m_RemainTipsList[0].get(), animating->gameObject());
}

TEST_F(NoticeTest, BoxesAreMatchedByTextAndTheLaterRequestOwnsTheBox) {
  Calls a, b;
  screens.ShowDialog("确定退出游戏吗？", Action::Bind<&Calls::Sure>(&a), Action::Bind<&Calls::Cancel>(&a));
  // The text equals that of the open box, so no second box appears; the new callbacks take the
  // place of the first pair.
  screens.ShowDialog("确定退出游戏吗？", Action::Bind<&Calls::Sure>(&b), Action::Bind<&Calls::Cancel>(&b));
  ASSERT_EQ(notice->m_WindowBoxsList.size(), 1u);
  WindowBoxs* box = notice->m_WindowBoxsList[0].get();
  EXPECT_EQ(box->content(), "确定退出游戏吗？");
  EXPECT_EQ(box->transform()->parent(), notice->m_BoxRoot.get());
  Frame();  // the box binds its buttons when first activated

  Click(box->m_SureBtn);
  EXPECT_EQ(b.sure, 1);
  // The counters only ever go up, so a sum of 0 means that none of the three other callbacks ran.
  EXPECT_EQ(a.sure + a.cancel + b.cancel, 0);
  EXPECT_FALSE(box->gameObject()->activeSelf());
  EXPECT_TRUE(notice->m_WindowBoxsList.empty());
  ASSERT_EQ(notice->m_RemainBoxsList.size(), 1u);

  // Another text takes the idle box; cancel runs the cancel callback only.
  screens.ShowDialog("另一个问题", Action::Bind<&Calls::Sure>(&a), Action::Bind<&Calls::Cancel>(&a));
  ASSERT_EQ(notice->m_WindowBoxsList.size(), 1u);
  // The idle box still held b's callbacks from its last use. Reusing it must bind the new pair,
  // which the counts after the cancel click confirm.
  EXPECT_EQ(notice->m_WindowBoxsList[0].get(), box);
  EXPECT_TRUE(notice->m_RemainBoxsList.empty());
  Click(box->m_CancelBtn);
  EXPECT_EQ(a.cancel, 1);
  EXPECT_EQ(a.sure, 0);
  EXPECT_FALSE(box->gameObject()->activeSelf());
}

TEST_F(NoticeTest, ABoxBackdropClosesItOnlyWhenAllowedAndRunsNoCallback) {
  for (const bool canClickMask : {false, true}) {
    SCOPED_TRACE(canClickMask ? "canClickMask" : "mask locked");
    Calls calls;
    ConfirmStruct s;
    // Boxes are matched by text, so each pass has its own. The second pass takes the idle box of
    // the first and must replace the mask setting left in it.
    s.content = canClickMask ? "可以点背景关闭" : "不能点背景关闭";
    s.canClickMask = canClickMask;
    screens.ShowDialog(s, Action::Bind<&Calls::Sure>(&calls), Action::Bind<&Calls::Cancel>(&calls));
    ASSERT_EQ(notice->m_WindowBoxsList.size(), 1u);
    WindowBoxs* box = notice->m_WindowBoxsList[0].get();
    Frame();
    ClickAt({0, 800});  // on the backdrop, above the panel
    EXPECT_EQ(box->gameObject()->activeSelf(), !canClickMask);
    EXPECT_EQ(calls.sure + calls.cancel, 0);
    // Only the locked box is still open. It has to be closed here, or the next pass would find two
    // boxes in the list instead of one.
    if (!canClickMask) {
      ClickAt({0, 0});  // on the panel itself: nothing
      EXPECT_TRUE(box->gameObject()->activeSelf());
      Click(box->m_CancelBtn);
      EXPECT_EQ(calls.cancel, 1);
    }
  }
}

TEST_F(NoticeTest, OnlySureBoxesLeaveThroughTheirBackdropUnlessForced) {
  for (const bool force : {true, false}) {
    SCOPED_TRACE(force ? "forced" : "not forced");
    Calls calls;
    screens.ShowConfirm("账号在别处登录", Action::Bind<&Calls::Sure>(&calls), force);
    ASSERT_EQ(notice->m_WindowSureBoxsList.size(), 1u);
    WindowOnlySureBoxs* box = notice->m_WindowSureBoxsList[0].get();
    EXPECT_EQ(box->content(), "账号在别处登录");
    EXPECT_EQ(box->m_Force, force);
    Frame();
    ClickAt({0, 800});
    // A forced box ignores its backdrop and can be left only through the sure button; an unforced
    // one closes on the backdrop, and closing that way does not count as an answer.
    EXPECT_EQ(box->gameObject()->activeSelf(), force);
    EXPECT_EQ(calls.sure, 0);
    if (force) {
      Click(box->m_SureBtn);
      EXPECT_EQ(calls.sure, 1);
      EXPECT_FALSE(box->gameObject()->activeSelf());
    }
    EXPECT_TRUE(notice->m_WindowSureBoxsList.empty());
  }
}

TEST_F(NoticeTest, AnOnlySureRequestWithoutItsFourArgumentsIsRefused) {
  engine::LogCapture log;
  ConfirmStruct s;
  s.content = "缺参数";
  // The payload holds the content, the kind and one action, three items where this kind of box
  // needs four. The request must end in one logged error and no window.
  MessageManager::Dispatch(MsgType::NoticeMsg::ShowWindowDialog,
                           {s, NoticeMessage::WindowDialog::WindowOnlySureBox, Action()});
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "notic error param!"), 1);
  EXPECT_TRUE(notice->m_WindowSureBoxsList.empty());
  // A kind outside the four is ignored.
  MessageManager::Dispatch(MsgType::NoticeMsg::ShowWindowDialog, {s, 7});
  EXPECT_TRUE(notice->m_WindowTipsList.empty());
  EXPECT_TRUE(notice->m_WindowBoxsList.empty());
}

TEST_F(NoticeTest, TheVideoEnterBoxPassesTheTypedIdOrTheDefault) {
  struct Case {
    std::string typed;
    std::string expected;
  };
  // With nothing typed, the default id given to ShowVideoEnterBox is passed on; a typed id
  // replaces it.
  for (const Case& c : {Case{"", "945120385"}, Case{"887766", "887766"}}) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    // The starting text tells a callback that never ran from one that was given an empty id.
    std::string received = "(none)";
    bool closedFirst = false;
    // The callback has to exist before the box does, so it captures this variable by reference and
    // sees the value assigned after the request.
    VideoEnterBox* box = nullptr;
    screens.ShowVideoEnterBox("945120385", engine::Delegate<void(std::string)>::FromCallable([&](std::string id) {
                                received = id;
                                closedFirst = box && !box->gameObject()->activeSelf();
                              }));
    ASSERT_EQ(notice->m_VideoEnterBoxsList.size(), 1u);
    box = notice->m_VideoEnterBoxsList[0].get();
    Frame();
    ASSERT_TRUE(box->videoIdField);
    box->videoIdField->text = c.typed;
    Click(box->startVideoBtn);
    EXPECT_EQ(received, c.expected);
    EXPECT_TRUE(closedFirst) << "the box closes before the callback runs";
    EXPECT_TRUE(notice->m_VideoEnterBoxsList.empty());
    // One pooled box after the second pass as well means that the pass reused the first box and
    // did not make another.
    EXPECT_EQ(notice->m_RemainVideoBoxsList.size(), 1u);
  }
}

TEST_F(NoticeTest, LocksAreCountedAndOnlyTheLastUnlockHidesTheScreen) {
  int hides = 0;
  // Counts the hide messages on the bus, which is not the same as the screen being hidden: the
  // last step below sends one when the screen is hidden already.
  const auto onHide = MessageManager::Handler::FromCallable([&](const MessageManager::Payload&) { ++hides; });
  MessageManager::instance().RegisterActionByMsgType(MsgType::NoticeMsg::HideLockScreen, onHide);
  struct Step {
    bool lock;
    int lockRef;
    bool shown;
    int hides;
  };
  // Two locks need two unlocks: the first only lowers the count from 2 to 1, the second reaches 0
  // and sends the hide message. A fifth step unlocks once more; the count stays at 0, not -1, and
  // the message is sent again.
  const Step steps[] = {
      {true, 1, true, 0}, {true, 2, true, 0}, {false, 1, true, 0}, {false, 0, false, 1}, {false, 0, false, 2},
  };
  int i = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE("step " + std::to_string(++i));
    if (step.lock) {
      screens.Lock(true);
    } else {
      screens.UnLock();
    }
    Frame();
    EXPECT_EQ(screens.lockRef(), step.lockRef);
    EXPECT_EQ(notice->m_LockScreen->activeSelf(), step.shown);
    EXPECT_EQ(hides, step.hides);
  }
  screens.Lock(true);
  screens.Lock(true);
  // Two locks are held here, and this one call takes the count from 2 to 0.
  screens.UnLockAll();
  EXPECT_EQ(screens.lockRef(), 0);
  EXPECT_FALSE(notice->m_LockScreen->activeSelf());
  // The handler refers to the local `hides` and the message manager outlives the test, so it may
  // not stay registered.
  MessageManager::instance().RemoveActionByMsgType(MsgType::NoticeMsg::HideLockScreen, onHide);
}

TEST_F(NoticeTest, TheCircleShowsOnlyAfterHalfASecondOfLock) {
  // Released within 0.5 s: the circle never shows.
  screens.Lock(true);
  for (int f = 0; f < 24; ++f) {  // 0.4 s
    Frame();
    ASSERT_FALSE(CircleShown()) << "frame " << f;
  }
  screens.UnLock();
  // These 60 frames, one second, run well past the half-second mark, where a delay that the unlock
  // had not stopped would show the circle.
  for (int f = 0; f < 60; ++f) {
    Frame();
    ASSERT_FALSE(CircleShown());
  }
  // CircleShown is also false when there is no circle at all, so without this check the loops
  // above would prove nothing.
  ASSERT_TRUE(notice->m_circleObj) << "the lock screen template has a Circle";

  // Each new lock hides the circle and starts its delay again.
  screens.Lock(true);
  Seconds(0.45);
  EXPECT_FALSE(CircleShown());
  screens.Lock(true);
  // 0.9 s have passed since the first of these locks but only 0.45 s since the second. The next
  // 0.1 s makes it 0.55 s, past the half second.
  Seconds(0.45);
  EXPECT_FALSE(CircleShown());
  Seconds(0.1);
  EXPECT_TRUE(CircleShown());
  screens.Lock(true);
  // No frame runs between the lock and this check, so the circle must be hidden within the call
  // itself.
  EXPECT_FALSE(CircleShown());
  screens.UnLockAll();
  Seconds(1.0);
  EXPECT_FALSE(CircleShown());
  EXPECT_FALSE(notice->m_LockScreen->activeSelf());

  // A lock that asks for no circle shows none.
  MessageManager::Dispatch(MsgType::NoticeMsg::ShowLockScreen, {false});
  Seconds(1.0);
  EXPECT_TRUE(notice->m_LockScreen->activeSelf());
  EXPECT_FALSE(CircleShown());
}

TEST_F(NoticeTest, TheLockScreenSwallowsPressesMeantForTheGame) {
  engine::GameObject* game = MakeCanvas("Game");
  engine::GameObject* go = MakeRect("Start", game, {300, 120});
  go->AddComponent<engine::Image>();
  auto* button = go->AddComponent<engine::Button>();
  Calls calls;
  button->AddListener(Action::Bind<&Calls::Sure>(&calls));

  screens.Lock(true);
  Frame();
  ClickAt({0, 0});
  EXPECT_EQ(calls.sure, 0);
  screens.UnLock();
  Frame();
  // The same click now reaches the button, which shows that the earlier 0 came from the lock
  // screen and not from a click that missed.
  ClickAt({0, 0});
  EXPECT_EQ(calls.sure, 1);
}

TEST_F(NoticeTest, ScreenshotsOfATipABoxAndTheLockScreen) {
  // A warm backdrop in place of the game, so the pictures show the windows over a scene.
  engine::GameObject* game = MakeCanvas("Game");
  engine::GameObject* back = MakeRect("Back", game, {1080, 1920});
  back->AddComponent<engine::Image>()->color = engine::Color(0.98f, 0.86f, 0.62f, 1.0f);
  const std::filesystem::path dir = std::filesystem::path(TESMARU_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  auto shoot = [&](const std::string& name) {
    const std::string path = (dir / ("notice-" + name + ".png")).string();
    EXPECT_TRUE(engine::ScreenCapture::CaptureScreenshot(path));
    // The frame has to come between the request and the read, since the picture shows a drawn
    // frame and the file is opened right after.
    Frame();
    engine::PngCodec::Image image;
    // EXPECT is used because this lambda returns a value, and a failing ASSERT can only return
    // from a void function.
    EXPECT_TRUE(engine::PngCodec::ReadFile(path, image)) << path;
    return image;
  };
  // Canvas position (centre origin, y up) to the pixel of a 1080 × 1920 picture.
  auto at = [](const engine::PngCodec::Image& img, int x, int y) {
    // Picture rows count down from the top while canvas y goes up, hence the minus. Canvas (330,
    // 10) becomes pixel (870, 950).
    const int px = 540 + x, py = 960 - y;
    // Four bytes make a pixel, so in a picture 1080 wide pixel (870, 950) starts at byte (950 *
    // 1080 + 870) * 4 = 4107480.
    const uint8_t* p = &img.rgba[(static_cast<size_t>(py) * img.width + px) * 4];
    return engine::Color32{p[0], p[1], p[2], p[3]};
  };

  screens.ShowTip("恭喜获得 100 金币！");
  Seconds(0.5);
  const auto tip = shoot("tip");
  // The centre used by `at` is fixed at (540, 960), so its positions hold only for a picture of
  // this size.
  ASSERT_EQ(tip.width, 1080);
  EXPECT_LT(at(tip, 330, 10).r, 110) << "the dark tip backdrop";
  // The backdrop's red of 0.98 comes to about 250 of 255, so a value above 230 means that nothing
  // darkens the scene there.
  EXPECT_GT(at(tip, 0, 400).r, 230) << "the scene around it";
  // 0.5 + 4.0 s is more than the tip's 4 seconds, so it is gone before the next picture.
  Seconds(4.0);

  screens.ShowDialog("确定要退出游戏吗？", {}, {});
  Frame();
  const auto box = shoot("box");
  EXPECT_GT(at(box, -380, 250).r, 230) << "the cream panel";
  EXPECT_GT(at(box, -380, 250).g, 220);
  EXPECT_LT(at(box, 0, 800).r, 120) << "the dimmed backdrop";
  EXPECT_GT(at(box, 190, -210).r, 180) << "the red sure button";
  // The cream panel is high in red too, so only the low green tells the button from the panel
  // around it.
  EXPECT_LT(at(box, 190, -210).g, 120);
  // Each window is closed before the next is opened, so that a picture shows one at a time. The
  // box was given empty actions, so the click must also cope with having nothing to run.
  Click(notice->m_WindowBoxsList[0]->m_CancelBtn);

  screens.ShowConfirm("账号已在其他设备登录", {}, true);
  Frame();
  const auto sure = shoot("only-sure-box");
  EXPECT_GT(at(sure, -380, 250).r, 230) << "the cream panel";
  EXPECT_LT(at(sure, 0, 800).r, 120) << "the dark backdrop";
  Click(notice->m_WindowSureBoxsList[0]->m_SureBtn);

  screens.ShowVideoEnterBox("945120385", {});
  Frame();
  const auto enter = shoot("enter-box");
  EXPECT_GT(at(enter, -380, 250).r, 230) << "the cream panel";
  Click(notice->m_VideoEnterBoxsList[0]->startVideoBtn);
  EXPECT_TRUE(notice->m_VideoEnterBoxsList.empty());

  screens.Lock(true);
  // The wait goes past the half-second delay, as the busy mark would not be in the picture before
  // that.
  Seconds(0.6);
  const auto lock = shoot("lock");
  EXPECT_LT(at(lock, 0, 80).r, 110) << "the busy mark's dark square";
  EXPECT_GT(at(lock, 0, 400).r, 230) << "the lock layer itself is clear";
  screens.UnLock();

  engine::GameObject* loading = UResources::InstantiateFromAB("UI/View/LoadingView/LoadingUIRoot", nullptr, false);
  ASSERT_NE(loading, nullptr);
  // An ordinary object moved this far would be out of the picture; the checks below expect the
  // loading backdrop to be drawn on screen all the same.
  loading->transform()->SetPosition({-10000, 0, 0});  // where the entry object puts it
  Frame();
  const auto screen = shoot("loading");
  EXPECT_GT(at(screen, -500, 0).r, 150) << "the red loading backdrop";
  EXPECT_LT(at(screen, -500, 0).g, 90);
}

}  // namespace
}  // namespace tesmaru::test
