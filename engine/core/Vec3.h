/*
 * Provides the three-component counterpart of Vec2, with the same operators by component, lengths
 * and interpolation, and adds the cross product, stepping towards a target and comparison within a
 * tolerance. Values are passed and returned by copy, so no call keeps a reference to its
 * arguments.
 */
#pragma once
// A 3-D vector of floats: positions, scales and Euler angles of transforms.
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Vec2.h"

namespace engine {

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  // Explicit, so a 2-D value does not turn into a 3-D one unnoticed; z becomes 0, and xy() drops
  // it again.
  constexpr explicit Vec3(Vec2 v) : x(v.x), y(v.y), z(0.0f) {}

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }

  constexpr Vec2 xy() const { return {x, y}; }

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  friend constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  // Exact comparison; use Near for values that went through rounding.
  friend constexpr bool operator==(Vec3, Vec3) = default;

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  // The unit vector in this direction, or zero for a (near) zero vector.
  Vec3 normalized() const {
    float m = magnitude();
    // (0, 3, 4) has length 5 and gives (0, 0.6, 0.8). The threshold also prevents a division by
    // zero.
    return m > 1e-5f ? *this / m : Vec3{};
  }

  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    // The order of the arguments matters: right x up gives (0, 0, 1), which is forward(), while up
    // x right gives (0, 0, -1).
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Clamps t first, so the result stays between a and b; LerpUnclamped goes beyond them for t
  // outside 0 to 1.
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    Vec3 d = target - current;
    float m = d.magnitude();
    // From (0,0,0) towards (10,0,0) with maxDistance 3 this gives (3,0,0). Within reach it returns
    // the target itself, so repeated steps arrive exactly and do not overshoot. The zero test
    // keeps d / m defined even when maxDistance is negative.
    return (m <= maxDistance || m == 0.0f) ? target : current + d / m * maxDistance;
  }
  // True when every component differs by less than `tolerance`.
  static bool Near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    // Tests each axis separately, not the distance, and a difference equal to the tolerance still
    // counts as near. A NaN component makes the result false.
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
  }
};

}  // namespace engine
