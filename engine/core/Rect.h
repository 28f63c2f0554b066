#pragma once
// An axis-aligned rectangle (x, y = its minimum corner; y grows upwards in UI space).
#include "engine/core/Vec2.h"

namespace engine {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vec2 position() const { return {x, y}; }
  constexpr Vec2 size() const { return {width, height}; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  // Edges included on the minimum side, excluded on the maximum side.
  constexpr bool Contains(Vec2 p) const {
    return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
  }
  constexpr bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  // The overlap of two rectangles; empty (zero size) when they do not overlap.
  Rect Intersection(const Rect& o) const {
    float x0 = std::fmax(xMin(), o.xMin()), y0 = std::fmax(yMin(), o.yMin());
    float x1 = std::fmin(xMax(), o.xMax()), y1 = std::fmin(yMax(), o.yMax());
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return MinMax(x0, y0, x1, y1);
  }
  // The point at normalised coordinates (0,0 = min corner, 1,1 = max corner).
  constexpr Vec2 NormalizedToPoint(Vec2 n) const { return {x + width * n.x, y + height * n.y}; }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
