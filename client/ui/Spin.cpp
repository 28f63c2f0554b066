/*
 * Adds a small turn to the object's rotation on every frame and every fixed step, both through
 * ApplyDelta.
 */
#include "client/ui/Spin.h"

#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace tesmaru {

void Spin::OnCreated() { mTrans = transform(); }

void Spin::Update() { ApplyDelta(engine::Time::deltaTime()); }

void Spin::FixedUpdate() { ApplyDelta(engine::Time::fixedDeltaTime()); }

void Spin::ApplyDelta(float delta) {
  if (!mTrans) return;
  // Turns become degrees: 0.1 turns per second over 0.5 seconds gives 18.
  const float k = delta * 360.0f;
  const engine::Vec3 turn(rotationsPerSecond.x * k, rotationsPerSecond.y * k, rotationsPerSecond.z * k);
  mTrans->SetRotation(mTrans->rotation() * engine::Quaternion::Euler(turn));
}

}  // namespace tesmaru
