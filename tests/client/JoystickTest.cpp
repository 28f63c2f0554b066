// The on-screen joystick, pressed and dragged through the pointer dispatch: the thumb's
// circle, the reported direction and strength, the two kinds' enter and exit reports,
// hiding when released, and the cube it moves.
#include <gtest/gtest.h>

#include <vector>

#include "ViewTestFixture.h"
#include "client/ui/Joystick.h"
#include "client/ui/MoveCube.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerScript.h"

namespace tesmaru::test {
namespace {

using engine::PointerScript;
using engine::Vec2;
using engine::Vec3;
using ui::joystick::Joystick;
using ui::joystick::JoystickType;

// Feeds a joystick pointer presses, moves and releases, then checks where its thumb and area end
// up and what its subscribers were told. Build makes the joystick from plain rects and binds one
// Reports object to its enter, move and exit lists, so a test can read the callbacks as counters
// and a history of strengths. Pointer positions are offsets from kCentre, and a Frame follows each
// pointer call before its effects are checked. The counts add up over a whole test; nothing resets
// them between gestures.
struct Reports {
  int enter = 0;
  int exit = 0;
  std::vector<float> strengths;
  Vec2 lastDir;
  void Enter() { ++enter; }
  void Exit() { ++exit; }
  void Move(Vec2 dir, float strength) {
    lastDir = dir;
    strengths.push_back(strength);
  }
};

// The joystick sits with its centre at canvas (0, -500); its area is 300 wide (radius 150).
class JoystickTest : public ViewTestFixture {
 protected:
  static constexpr Vec2 kCentre{0, -500};

  // The root is 700 wide, so a press well outside the 300-wide area still lands on it: the offset
  // (200, 100) is about 224 from the centre, beyond the radius of 150.
  Joystick* Build(JoystickType type, bool display, bool withGroup) {
    engine::GameObject* canvas = MakeCanvas();
    engine::GameObject* root = MakeRect("Joystick", canvas, {700, 700}, kCentre);
    root->AddComponent<engine::Image>()->color = engine::Color(1, 1, 1, 0.01f);
    if (withGroup) group = root->AddComponent<engine::CanvasGroup>();
    engine::GameObject* area = MakeRect("Area", root, {300, 300});
    // Area and thumb opt out of raycasts, so the root image takes the press and the Joystick
    // beside it gets the events.
    area->AddComponent<engine::Image>()->raycastTarget = false;
    engine::GameObject* thumb = MakeRect("Thumb", root, {120, 120});
    thumb->AddComponent<engine::Image>()->raycastTarget = false;
    auto* joystick = root->AddComponent<Joystick>();
    joystick->m_AreaTrans = area->transform();
    joystick->m_ThumbTrans = thumb->transform();
    joystick->m_DisplayJoystick = display;
    // The transforms and the display flag are assigned first, so that set-up and the first frame
    // find them in place.
    joystick->SetupJoystick(type);
    joystick->onJoystickEnter.push_back(Joystick::OnJoystickEnter::Bind<&Reports::Enter>(&reports));
    joystick->onJoystickMove.push_back(Joystick::OnJoystickMove::Bind<&Reports::Move>(&reports));
    joystick->onJoystickExit.push_back(Joystick::OnJoystickExit::Bind<&Reports::Exit>(&reports));
    Frame();
    return joystick;
  }
  // Press at `from` (offset from the centre), move in `steps` frames to `to`, release.
  void Drag(Vec2 from, Vec2 to, int steps, bool release = true) {
    PointerScript::Press(kCentre + from);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      // The cast keeps the division in floating point; as integers, i / steps would be 0 until the
      // last step. From (200, 100) to (200, 175) in 5 steps, y goes 115, 130, 145, 160, 175.
      PointerScript::Move(kCentre + from + (to - from) * (static_cast<float>(i) / steps));
      Frame();
    }
    if (release) {
      PointerScript::Release(kCentre + to);
      Frame();
    }
  }
  // Local to the root, so Vec3() means back at the joystick's centre.
  static Vec3 Thumb(const Joystick* j) { return j->m_ThumbTrans->localPosition(); }
  static Vec3 Area(const Joystick* j) { return j->m_AreaTrans->localPosition(); }

  Reports reports;
  // Stays null unless Build is asked for a group. It belongs to the built root and dangles once
  // that root is destroyed, until the next Build replaces it.
  engine::CanvasGroup* group = nullptr;
};

TEST_F(JoystickTest, AFingerTwiceTheRadiusAwayLeavesTheThumbOnTheEdgeAtFullStrength) {
  Joystick* j = Build(JoystickType::Fixed, true, false);
  EXPECT_FLOAT_EQ(j->m_Radius, 150.0f);

  PointerScript::Press(kCentre);
  Frame();
  ASSERT_EQ(reports.strengths.size(), 1u) << "a fixed joystick follows the finger from the press";
  // At zero distance there is no direction to normalise, so a zero vector is expected; a NaN would
  // fail these checks.
  EXPECT_EQ(reports.strengths[0], 0.0f) << "exactly at the centre";
  EXPECT_EQ(reports.lastDir.x, 0.0f);
  EXPECT_EQ(reports.lastDir.y, 0.0f);

  for (int i = 1; i <= 10; ++i) {
    // Steps of 30 reach the edge at i = 5 (150); the remaining five go beyond it, where thumb and
    // strength must stay clamped.
    PointerScript::Move(kCentre + Vec2(30.0f * i, 0));  // ends 300 to the right
    Frame();
  }
  EXPECT_NEAR(Thumb(j).x, 150.0f, 1e-3);
  EXPECT_NEAR(Thumb(j).y, 0.0f, 1e-3);
  EXPECT_FLOAT_EQ(reports.strengths.back(), 1.0f);
  EXPECT_NEAR(reports.lastDir.x, 1.0f, 1e-5);
  for (float s : reports.strengths) EXPECT_LE(s, 1.0f);

  PointerScript::Release(kCentre + Vec2(300, 0));
  Frame();
  EXPECT_EQ(Thumb(j), Vec3());
  EXPECT_EQ(reports.enter, 1);
  EXPECT_EQ(reports.exit, 1) << "a fixed joystick reports its exit once, on release, even after a drag";
}

TEST_F(JoystickTest, AMovingJoystickJumpsToThePressAndReportsOnlyAroundADrag) {
  Joystick* j = Build(JoystickType::Move, true, false);
  // A tap reports neither enter nor exit, but the area jumped there and came back.
  PointerScript::Press(kCentre + Vec2(200, 100));
  Frame();
  EXPECT_NEAR(Area(j).x, 200.0f, 1e-3);
  EXPECT_NEAR(Area(j).y, 100.0f, 1e-3);
  PointerScript::Release(kCentre + Vec2(200, 100));
  Frame();
  EXPECT_EQ(reports.enter + reports.exit, 0);
  EXPECT_EQ(Area(j), Vec3());

  // 75 / 150 gives 0.5 because the distance counts from where the area jumped. Measured from the
  // root's centre, (200, 175) would be about 266 away and clamp to 1.
  Drag({200, 100}, {200, 175}, 5);  // half the radius straight up from the press point
  EXPECT_EQ(reports.enter, 1);
  EXPECT_EQ(reports.exit, 1);
  EXPECT_NEAR(reports.strengths.back(), 0.5f, 1e-3);
  EXPECT_NEAR(reports.lastDir.y, 1.0f, 1e-5);
  EXPECT_EQ(Area(j), Vec3());
  EXPECT_EQ(Thumb(j), Vec3());
}

TEST_F(JoystickTest, AHiddenJoystickShowsOnlyWhilePressed) {
  for (const JoystickType type : {JoystickType::Fixed, JoystickType::Move}) {
    SCOPED_TRACE(type == JoystickType::Fixed ? "Fixed" : "Move");
    Joystick* j = Build(type, false, true);
    EXPECT_EQ(group->alpha, 0.0f);
    Drag({0, 0}, {80, 0}, 4, /*release=*/false);
    EXPECT_EQ(group->alpha, 1.0f);
    PointerScript::Release(kCentre + Vec2(80, 0));
    Frame();
    EXPECT_EQ(group->alpha, 0.0f);
    // Removes the whole canvas, so the next pass has no leftover joystick at the same place to
    // take its presses.
    engine::Object::DestroyImmediate(j->transform()->root()->gameObject());
  }
}

TEST_F(JoystickTest, FullDeflectionMovesTheCubeThreeUnitsASecond) {
  Build(JoystickType::Fixed, true, false);
  auto* joystick = engine::Object::FindObjectOfType<Joystick>();
  engine::GameObject* cube = engine::GameObject::Create("Cube");
  cube->transform()->SetPosition({1, 2, 5});
  auto* mover = cube->AddComponent<ui::joystick::MoveCube>();
  mover->m_Joystick = joystick;
  Frame();

  PointerScript::Press(kCentre + Vec2(0, 150));  // the edge, straight up
  // Sixty frames make the one second in which the cube covers 3 units. The tolerance of 0.06 is
  // just over one frame's travel, 3 / 60 = 0.05.
  Frame(60);
  EXPECT_TRUE(mover->m_IsMove);
  EXPECT_NEAR(cube->transform()->position().x, 1.0f, 1e-4);
  EXPECT_NEAR(cube->transform()->position().y, 2.0f + 3.0f, 0.06f);
  EXPECT_EQ(cube->transform()->position().z, 5.0f);
  PointerScript::Release(kCentre + Vec2(0, 150));
  Frame();
  // Read after the release frame, so a last step within that frame is allowed; the next 30 frames
  // must add nothing.
  const float stopped = cube->transform()->position().y;
  Frame(30);
  EXPECT_FALSE(mover->m_IsMove);
  EXPECT_EQ(cube->transform()->position().y, stopped);
  EXPECT_EQ(reports.enter, 1) << "other subscribers keep their place";

  // A destroyed cube leaves the joystick's lists.
  engine::Object::DestroyImmediate(cube);
  // The one left is the handler Build bound to reports.
  EXPECT_EQ(joystick->onJoystickMove.size(), 1u);
}

}  // namespace
}  // namespace tesmaru::test
