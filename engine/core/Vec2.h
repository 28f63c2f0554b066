/*
 * Provides a small value type whose operators work on each component and return new vectors, while
 * the compound assignments change the vector in place. Most of it is constexpr; what needs a
 * square root or fmin and fmax is not. Lengths build on magnitude(), and Lerp builds on
 * LerpUnclamped.
 */
#pragma once
// A 2-D vector of floats: UI anchors, pivots, sizes and screen positions.
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vec2 zero() { return {0, 0}; }
  static constexpr Vec2 one() { return {1, 1}; }

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // The divisor is not checked; normalized() tests the length before it divides.
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  friend constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  Vec2& operator/=(float s) { x /= s; y /= s; return *this; }
  // Compares exactly, with no tolerance for rounding.
  friend constexpr bool operator==(Vec2, Vec2) = default;

  float magnitude() const { return std::sqrt(x * x + y * y); }
  // Avoids the square root, which is enough for comparing lengths.
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  // The unit vector in this direction, or zero for a (near) zero vector.
  Vec2 normalized() const {
    float m = magnitude();
    // (3, 4) has length 5 and gives (0.6, 0.8).
    return m > 1e-5f ? *this / m : Vec2{};
  }

  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
  static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // From (0, 0) to (10, 20), t = 1.5 overshoots to (15, 30); Lerp would stop at (10, 20).
  static constexpr Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
  // Picks per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
  static Vec2 Min(Vec2 a, Vec2 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y)}; }
  static Vec2 Max(Vec2 a, Vec2 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y)}; }
};

}  // namespace engine
