#pragma once
// Turns its object steadily: `rotationsPerSecond` turns about each axis, applied once per
// frame and once per fixed step (the visible speed is the sum of both).
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec3.h"

namespace tesmaru {

class Spin : public engine::Behaviour {
 public:
  static void Bind(engine::FieldBinder<Spin>& b) { b.Field("rotationsPerSecond", &Spin::rotationsPerSecond); }

  // Turns by `delta` seconds' worth.
  void ApplyDelta(float delta);

  engine::Vec3 rotationsPerSecond{0.0f, 0.1f, 0.0f};
  engine::Ref<engine::Transform> mTrans;

 protected:
  void OnCreated() override;
  void Update() override;
  void FixedUpdate() override;
};

}  // namespace tesmaru
