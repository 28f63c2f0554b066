#pragma once
// Making tweens: a float through a getter and setter, one axis of a position, a scale, an
// opacity, a rotation. Each starts from the value it finds when its delay is over, runs
// with the default ease (out-quad) unless told otherwise, and dies silently with its
// target.
//
//   Tweens::LocalMoveY(tip->transform(), 30, 2.0f)->OnComplete([=] { ... });
//   Tweens::Rotate(pointer, {0, 0, angle + 3600}, 1.5f, RotateMode::FastBeyond360)
//       ->SetEase(Ease::OutCirc).SetDelay(0.5f);
#include <functional>
#include <memory>

#include "engine/core/Vec3.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Component;
class Graphic;
class Transform;

enum class RotateMode {
  Fast,           // the shortest way to the end orientation
  FastBeyond360,  // the Euler angles run from start to end, every full turn included
};

class Tweens {
 public:
  // A float read by `getter` when the tween starts and written through `setter`. With an
  // `owner`, the tween belongs to it and dies with it.
  static std::shared_ptr<Tween> To(std::function<float()> getter, std::function<void(float)> setter,
                                   float to, float duration, Component* owner = nullptr);
  // A float from a fixed start value.
  static std::shared_ptr<Tween> FromTo(float from, float to, float duration,
                                       std::function<void(float)> setter, Component* owner = nullptr);

  // One axis (0 = x, 1 = y, 2 = z) of the local or world position.
  static std::shared_ptr<Tween> LocalMoveAxis(Transform* t, int axis, float to, float duration);
  static std::shared_ptr<Tween> MoveAxis(Transform* t, int axis, float to, float duration);
  static std::shared_ptr<Tween> LocalMoveX(Transform* t, float to, float d) { return LocalMoveAxis(t, 0, to, d); }
  static std::shared_ptr<Tween> LocalMoveY(Transform* t, float to, float d) { return LocalMoveAxis(t, 1, to, d); }
  static std::shared_ptr<Tween> LocalMoveZ(Transform* t, float to, float d) { return LocalMoveAxis(t, 2, to, d); }
  static std::shared_ptr<Tween> MoveX(Transform* t, float to, float d) { return MoveAxis(t, 0, to, d); }
  static std::shared_ptr<Tween> MoveY(Transform* t, float to, float d) { return MoveAxis(t, 1, to, d); }
  static std::shared_ptr<Tween> MoveZ(Transform* t, float to, float d) { return MoveAxis(t, 2, to, d); }

  // The local scale.
  static std::shared_ptr<Tween> Scale(Transform* t, Vec3 to, float duration);
  // The local rotation, to Euler angles in degrees.
  static std::shared_ptr<Tween> Rotate(Transform* t, Vec3 toEuler, float duration,
                                       RotateMode mode = RotateMode::Fast);

  // Opacity of a group, or the alpha of a graphic's colour.
  static std::shared_ptr<Tween> Fade(CanvasGroup* group, float to, float duration);
  static std::shared_ptr<Tween> Fade(Graphic* graphic, float to, float duration);
};

}  // namespace engine
