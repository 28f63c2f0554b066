/*
 * Builds tweens for numbers, positions, scales, rotations and opacity. Each function puts the end
 * value in a small state object and hands Make two callbacks: one reads the start value into the
 * state, the other writes the blended value to the target. Make wraps them in a Tween, ties it to
 * its owner and registers it with TweenManager, which drives it from then on. The returned pointer
 * can still be used to set the ease, the delay or a completion call.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }

// A tween of `owner`'s value that dies with it; state shared by start and apply.
template <typename State>
std::shared_ptr<Tween> Make(Component* owner, float duration, std::shared_ptr<State> state,
                            std::function<void(State&)> start, std::function<void(State&, float)> apply) {
  // Both lambdas hold the same shared state, so the start value written by the first is seen by
  // the second, and the state lives as long as the tween does.
  auto tween = std::make_shared<Tween>(
      duration, [state, start] { start(*state); }, [state, apply](float p) { apply(*state, p); });
  // The callbacks may capture raw pointers to the owner, and the alive check stops them from
  // running once it is gone. Without an owner, KillTweensOf cannot find the tween, so it runs to
  // its end unless killed through its pointer or by KillAll.
  if (owner) {
    tween->SetTarget(owner, owner->gameObject());
    tween->SetAliveCheck(owner->objectId());
  }
  return TweenManager::Add(std::move(tween));
}

struct FloatState {
  float from = 0;
  float to = 0;
};
struct Vec3State {
  Vec3 from;
  Vec3 to;
};

// Axis 0 is x, 1 is y, and any other number selects z.
float& Axis(Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

std::shared_ptr<Tween> Tweens::To(std::function<float()> getter, std::function<void(float)> setter,
                                  float to, float duration, Component* owner) {
  auto state = std::make_shared<FloatState>();
  state->to = to;
  // The getter runs when the delay is over, not here, so changes made to the value in the meantime
  // are picked up. At the end the target value is set directly, since Lerp in floats may miss it
  // by a rounding error.
  return Make<FloatState>(
      owner, duration, state, [getter](FloatState& s) { s.from = getter(); },
      [setter](FloatState& s, float p) { setter(p >= 1.0f ? s.to : Lerp(s.from, s.to, p)); });
}

std::shared_ptr<Tween> Tweens::FromTo(float from, float to, float duration,
                                      std::function<void(float)> setter, Component* owner) {
  // A getter that returns a constant makes To start from the given value instead of the current
  // one.
  return To([from] { return from; }, std::move(setter), to, duration, owner);
}

std::shared_ptr<Tween> Tweens::LocalMoveAxis(Transform* t, int axis, float to, float duration) {
  auto state = std::make_shared<FloatState>();
  state->to = to;
  return Make<FloatState>(
      t, duration, state,
      [t, axis](FloatState& s) {
        Vec3 p = t->localPosition();
        s.from = Axis(p, axis);
      },
      [t, axis](FloatState& s, float k) {
        // The position is read again at each step and only one axis replaced, so separate tweens
        // can move x and y of the same transform at once. From 100 to 300, k = 0.25 gives 150.
        Vec3 p = t->localPosition();
        Axis(p, axis) = k >= 1.0f ? s.to : Lerp(s.from, s.to, k);
        t->SetLocalPosition(p);
      });
}

std::shared_ptr<Tween> Tweens::MoveAxis(Transform* t, int axis, float to, float duration) {
  auto state = std::make_shared<FloatState>();
  state->to = to;
  return Make<FloatState>(
      t, duration, state,
      [t, axis](FloatState& s) {
        // Works like LocalMoveAxis, but reads and writes position() instead of localPosition().
        Vec3 p = t->position();
        s.from = Axis(p, axis);
      },
      [t, axis](FloatState& s, float k) {
        Vec3 p = t->position();
        Axis(p, axis) = k >= 1.0f ? s.to : Lerp(s.from, s.to, k);
        t->SetPosition(p);
      });
}

std::shared_ptr<Tween> Tweens::Scale(Transform* t, Vec3 to, float duration) {
  auto state = std::make_shared<Vec3State>();
  state->to = to;
  return Make<Vec3State>(
      t, duration, state, [t](Vec3State& s) { s.from = t->localScale(); },
      [t](Vec3State& s, float k) { t->SetLocalScale(k >= 1.0f ? s.to : Lerp(s.from, s.to, k)); });
}

std::shared_ptr<Tween> Tweens::Rotate(Transform* t, Vec3 toEuler, float duration, RotateMode mode) {
  if (mode == RotateMode::FastBeyond360) {
    // Euler angles interpolated as numbers, so 0 → 3600 turns ten times.
    auto state = std::make_shared<Vec3State>();
    state->to = toEuler;
    return Make<Vec3State>(
        t, duration, state, [t](Vec3State& s) { s.from = t->localEulerAngles(); },
        [t](Vec3State& s, float k) { t->SetLocalEulerAngles(k >= 1.0f ? s.to : Lerp(s.from, s.to, k)); });
  }
  // Here the blend runs between two orientations, so whole turns are lost: an end angle of 360
  // degrees is the same orientation as 0.
  struct QuatState {
    Quaternion from;
    Quaternion to;
  };
  auto state = std::make_shared<QuatState>();
  state->to = Quaternion::Euler(toEuler);
  return Make<QuatState>(
      t, duration, state, [t](QuatState& s) { s.from = t->localRotation(); },
      [t](QuatState& s, float k) {
        t->SetLocalRotation(k >= 1.0f ? s.to : Quaternion::Slerp(s.from, s.to, k));
      });
}

std::shared_ptr<Tween> Tweens::Fade(CanvasGroup* group, float to, float duration) {
  auto state = std::make_shared<FloatState>();
  state->to = to;
  return Make<FloatState>(
      group, duration, state, [group](FloatState& s) { s.from = group->alpha; },
      [group](FloatState& s, float k) { group->alpha = k >= 1.0f ? s.to : Lerp(s.from, s.to, k); });
}

std::shared_ptr<Tween> Tweens::Fade(Graphic* graphic, float to, float duration) {
  auto state = std::make_shared<FloatState>();
  state->to = to;
  return Make<FloatState>(
      graphic, duration, state, [graphic](FloatState& s) { s.from = graphic->color.a; },
      [graphic](FloatState& s, float k) {
        graphic->color.a = k >= 1.0f ? s.to : Lerp(s.from, s.to, k);
        // The colour field is written directly, so the graphic has to be told that its vertices
        // are out of date.
        graphic->SetVerticesDirty();
      });
}

}  // namespace engine
