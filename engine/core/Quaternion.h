#pragma once
// A unit quaternion: the rotation of a transform. Euler angles are in degrees and follow the
// usual game-engine convention (applied about z, then x, then y; read back in [0, 360)).
#include "engine/core/Vec3.h"

namespace engine {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // Rotation by the given Euler angles in degrees.
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
  static Quaternion AngleAxis(float deg, Vec3 axis);
  // Euler angles in degrees, each in [0, 360); Euler(q.eulerAngles()) rotates like q.
  Vec3 eulerAngles() const;

  Quaternion normalized() const;
  // The inverse rotation (the conjugate of a unit quaternion).
  constexpr Quaternion inverse() const { return {-x, -y, -z, w}; }

  Quaternion operator*(const Quaternion& o) const;
  Vec3 operator*(Vec3 v) const;

  static float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // The angle in degrees between two rotations.
  static float Angle(const Quaternion& a, const Quaternion& b);
  // Spherical interpolation with t clamped to [0, 1], along the shorter arc.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  // Same rotation (q and -q included) within `toleranceDeg`.
  static bool Near(const Quaternion& a, const Quaternion& b, float toleranceDeg = 0.01f) {
    return Angle(a, b) <= toleranceDeg;
  }

  friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;
};

}  // namespace engine
