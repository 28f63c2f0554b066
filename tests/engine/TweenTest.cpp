// Tweens: easing at known points, delay, completion once, kill by target, start values,
// rotation through many turns, and each kind of target.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

class TweenTest : public ::testing::Test {
 protected:
  void TearDown() override { TweenManager::KillAll(); }
  // Runs `frames` updates of `dt` seconds.
  static void Frames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) TweenManager::Update(dt);
  }
};

}  // namespace

TEST_F(TweenTest, EasesAtKnownPoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  const Case cases[] = {
      {Ease::OutQuad, 0.0f, 0.0f},  {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 0.25f, 0.4375f}, {Ease::OutQuad, 1.0f, 1.0f},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)}, {Ease::OutCirc, 0.1f, std::sqrt(1.0f - 0.81f)},
      {Ease::OutCirc, 1.0f, 1.0f},  {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},  {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-6f)
        << "ease " << static_cast<int>(c.ease) << " at " << c.t;
  }
}

TEST_F(TweenTest, FloatRunsWithDefaultEaseAfterDelayAndCompletesOnce) {
  float value = 10.0f;
  int completions = 0;
  float valueAtCompletion = 0.0f;
  auto tween = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 30.0f, 2.0f);
  tween->SetDelay(0.5f).OnComplete([&] {
    ++completions;
    valueAtCompletion = value;
  });
  EXPECT_EQ(tween->ease(), Ease::OutQuad);

  Frames(4, 0.1f);  // 0.4 s: still in the delay
  EXPECT_EQ(value, 10.0f);
  value = 20.0f;  // the start value is read when the delay ends
  Frames(6, 0.1f);   // 1.0 s: half a second into the run
  EXPECT_NEAR(value, 20.0f + 10.0f * EaseValue(Ease::OutQuad, 0.25f), 1e-4f);
  Frames(5, 0.1f);  // 1.5 s: the middle
  EXPECT_NEAR(value, 27.5f, 1e-4f);
  EXPECT_TRUE(tween->isActive());
  Frames(9, 0.1f);  // 2.4 s: just short of the end
  EXPECT_LT(value, 30.0f);
  EXPECT_EQ(completions, 0);
  Frames(2, 0.1f);  // past the end
  EXPECT_EQ(value, 30.0f);
  EXPECT_EQ(valueAtCompletion, 30.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(tween->isActive());
  EXPECT_EQ(TweenManager::activeCount(), 0);
}

TEST_F(TweenTest, OneLongFrameFinishesAndZeroDurationEndsOnFirstUpdate) {
  float a = 0.0f, b = 5.0f;
  int done = 0;
  Tweens::FromTo(0.0f, 1.0f, 1.0f, [&](float v) { a = v; })->OnComplete([&] { ++done; });
  Tweens::FromTo(5.0f, 9.0f, 0.0f, [&](float v) { b = v; })->OnComplete([&] { ++done; });
  EXPECT_EQ(b, 5.0f);  // nothing before the first update
  TweenManager::Update(3.0f);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 9.0f);
  EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, KillStopsWithoutCallUnlessToldToComplete) {
  int ownerA = 0, ownerB = 0;
  float x = 0, y = 0, z = 0;
  int calls = 0;
  auto tx = Tweens::FromTo(0, 10, 1, [&](float v) { x = v; });
  tx->SetTarget(&ownerA).OnComplete([&] { ++calls; });
  auto ty = Tweens::FromTo(0, 10, 1, [&](float v) { y = v; });
  ty->SetTarget(&ownerA).OnComplete([&] { ++calls; });
  auto tz = Tweens::FromTo(0, 10, 1, [&](float v) { z = v; });
  tz->SetTarget(&ownerB).OnComplete([&] { calls += 100; });
  Frames(2, 0.1f);
  const float xAtKill = x;

  EXPECT_EQ(TweenManager::KillTweensOf(&ownerA), 2);
  EXPECT_FALSE(tx->isActive());
  Frames(20, 0.1f);
  EXPECT_EQ(x, xAtKill);  // frozen where it was
  EXPECT_EQ(calls, 100);  // only the other target's tween completed
  EXPECT_EQ(z, 10.0f);

  // Kill with completion jumps to the end and calls once; killing again does nothing.
  float w = 0;
  auto tw = Tweens::FromTo(0, 4, 1, [&](float v) { w = v; });
  tw->SetTarget(&ownerA).OnComplete([&] { ++calls; });
  EXPECT_EQ(TweenManager::KillTweensOf(&ownerA, true), 1);
  EXPECT_EQ(w, 4.0f);
  EXPECT_EQ(calls, 101);
  tw->Kill(true);
  EXPECT_EQ(TweenManager::KillTweensOf(&ownerA, true), 0);
  EXPECT_EQ(calls, 101);
}

TEST_F(TweenTest, TweenStartedInCompletionRunsFromNextFrame) {
  // A tip: move up, then (in the completion call) fade out.
  float y = 0, alpha = 1;
  std::shared_ptr<Tween> fade;
  Tweens::FromTo(0, 30, 1.0f, [&](float v) { y = v; })->OnComplete([&] {
    fade = Tweens::To([&] { return alpha; }, [&](float v) { alpha = v; }, 0.0f, 2.0f);
    fade->SetEase(Ease::Linear);
  });
  Frames(10, 0.1f);
  EXPECT_EQ(y, 30.0f);
  ASSERT_TRUE(fade);
  EXPECT_EQ(alpha, 1.0f);  // not advanced in the pass that made it
  Frames(10, 0.1f);
  EXPECT_NEAR(alpha, 0.5f, 1e-4f);
  Frames(10, 0.1f);
  EXPECT_EQ(alpha, 0.0f);
}

// ---- Targets in a running engine ------------------------------------------------------

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"

namespace {

class TweenTargetTest : public ::testing::Test {
 protected:
  TweenTargetTest() { TweenManager::Install(engine); }
  ~TweenTargetTest() override {
    TweenManager::KillAll();
    Time::SetTimeScale(1.0f);
  }
  Engine engine;
};

// The z angle, unwrapped across frames, so full turns add up.
class AngleTracker {
 public:
  void Sample(float degrees) {
    if (m_first) {
      m_total = degrees;
      m_first = false;
    } else {
      float d = std::fmod(degrees - m_last + 540.0f, 360.0f) - 180.0f;
      m_total += d;
    }
    m_last = degrees;
  }
  float total() const { return m_total; }

 private:
  bool m_first = true;
  float m_last = 0;
  float m_total = 0;
};

}  // namespace

TEST_F(TweenTargetTest, WheelTurnsThroughEveryFullTurnWithCircularEaseAfterItsDelay) {
  auto* pointer = GameObject::Create("Pointer")->transform();
  const float angle = 135.0f;
  int completed = 0;
  Tweens::Rotate(pointer, {0, 0, angle + 10 * 360.0f}, 1.5f, RotateMode::FastBeyond360)
      ->SetEase(Ease::OutCirc)
      .SetDelay(0.5f)
      .OnComplete([&] { ++completed; });
  AngleTracker tracker;
  tracker.Sample(pointer->localEulerAngles().z);
  for (int i = 0; i < 50; ++i) {  // 0.5 s of delay: it must not move
    engine.Step(0.01);
    tracker.Sample(pointer->localEulerAngles().z);
  }
  EXPECT_NEAR(tracker.total(), 0.0f, 1e-3f);
  // The circular ease starts steeply: small frames at first, so that no frame turns the
  // pointer by half a turn or more and the turns can be counted.
  auto step = [&](int frames, double dt) {
    for (int i = 0; i < frames; ++i) {
      engine.Step(dt);
      tracker.Sample(pointer->localEulerAngles().z);
    }
  };
  step(1000, 0.00001);
  step(140, 0.001);  // 0.15 s into the spin: t = 0.1
  const float expected = 3735.0f * std::sqrt(1.0f - 0.81f);
  EXPECT_NEAR(tracker.total(), expected, 0.5f);
  while (completed == 0 && Time::time() < 5.0) step(1, 0.001);
  EXPECT_EQ(completed, 1);
  EXPECT_NEAR(tracker.total(), 3735.0f, 0.5f);  // ten full turns and 135°
  EXPECT_NEAR(pointer->localEulerAngles().z, 135.0f, 1e-2f);
}

TEST_F(TweenTargetTest, FastRotationTakesTheShortWay) {
  auto* t = GameObject::Create("Needle")->transform();
  Tweens::Rotate(t, {0, 0, 750}, 1.0f)->SetEase(Ease::Linear);
  engine.StepFrames(25, 0.01);  // a quarter of the way
  // 750° is 30° as an orientation: a quarter of the shortest way is 7.5°.
  EXPECT_NEAR(t->localEulerAngles().z, 7.5f, 0.05f);
  engine.StepFrames(80, 0.01);
  EXPECT_NEAR(t->localEulerAngles().z, 30.0f, 0.05f);
}

TEST_F(TweenTargetTest, PositionAxisScaleAndOpacityFollowScaledTime) {
  auto* go = GameObject::Create("Tip");
  auto* t = go->transform();
  auto* group = go->AddComponent<CanvasGroup>();
  t->SetLocalPosition({5, 0, 7});
  t->SetLocalScale({0.5f, 0.5f, 1});
  group->alpha = 0;
  Tweens::LocalMoveY(t, 30, 2.0f)->SetEase(Ease::Linear);
  Tweens::Scale(t, {1, 1, 1}, 0.2f);
  Tweens::Fade(group, 1.0f, 0.2f);

  Time::SetTimeScale(0.5f);
  engine.StepFrames(2, 0.1);  // 0.1 s of game time
  EXPECT_NEAR(t->localPosition().y, 1.5f, 1e-4f);
  EXPECT_EQ(t->localPosition().x, 5.0f);  // other axes untouched
  EXPECT_EQ(t->localPosition().z, 7.0f);
  EXPECT_NEAR(t->localScale().x, 0.5f + 0.5f * 0.75f, 1e-4f);
  EXPECT_EQ(t->localScale().z, 1.0f);
  EXPECT_NEAR(group->alpha, 0.75f, 1e-4f);

  Time::SetTimeScale(1.0f);
  engine.StepFrames(19, 0.1);  // 2.0 s of game time in all
  EXPECT_EQ(t->localPosition().y, 30.0f);
  EXPECT_EQ(t->localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_EQ(TweenManager::activeCount(), 0);
}

TEST_F(TweenTargetTest, KillingAnObjectsTweensAndDestroyedTargets) {
  auto* tip = GameObject::Create("Tip");
  auto* group = tip->AddComponent<CanvasGroup>();
  int calls = 0;
  Tweens::LocalMoveY(tip->transform(), 30, 2.0f)->OnComplete([&] { ++calls; });
  Tweens::Fade(group, 0.0f, 2.0f)->OnComplete([&] { ++calls; });
  engine.Step(0.1);
  // Killing by the object stops the tweens of all its components.
  EXPECT_EQ(TweenManager::KillTweensOf(tip), 2);
  engine.StepFrames(30, 0.1);
  EXPECT_EQ(calls, 0);

  // A tween whose target is destroyed dies without its completion call.
  auto* other = GameObject::Create("Other");
  auto tween = Tweens::LocalMoveX(other->transform(), 10, 1.0f);
  tween->OnComplete([&] { ++calls; });
  engine.Step(0.1);
  Object::Destroy(other);
  engine.StepFrames(20, 0.1);
  EXPECT_FALSE(tween->isActive());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(TweenManager::activeCount(), 0);
}
