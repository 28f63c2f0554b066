#pragma once
// Easing curves: progress t in [0, 1] to eased progress (0 at 0, 1 at 1).
namespace engine {

enum class Ease {
  OutQuad,  // 1 − (1 − t)², the default
  OutCirc,  // √(1 − (t − 1)²)
  Linear,
  InQuad,     // t²
  InOutQuad,  // 2t² up to the middle, then mirrored
};

float EaseValue(Ease ease, float t);

}  // namespace engine
