/*
 * Builds, combines and interpolates rotations, and converts them to and from Euler angles. Euler
 * and eulerAngles must agree on the order y * x * z, since the matrix terms read back are those of
 * that product. Angle and Slerp both allow for q and -q being the same rotation.
 */
#include "engine/core/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float WrapDegrees(float deg) {
  float r = std::fmod(deg, 360.0f);
  // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here.
  if (r < 0.0f) r += 360.0f;
  // Adding 360 to a tiny negative value can round to exactly 360, so results this close to a full
  // turn become 0.
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float deg, Vec3 axis) {
  Vec3 n = axis.normalized();
  // A quaternion holds half the angle: 90 degrees about up gives roughly (0, 0.707, 0, 0.707).
  float half = deg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // Rotations compose as y * x * z: z is applied first, y last.
  Quaternion qx = AngleAxis(xDeg, Vec3::right());
  Quaternion qy = AngleAxis(yDeg, Vec3::up());
  Quaternion qz = AngleAxis(zDeg, Vec3::forward());
  return (qy * qx * qz).normalized();
}

Vec3 Quaternion::eulerAngles() const {
  Quaternion q = normalized();
  // Rotation matrix terms for R = Ry * Rx * Rz.
  float m12 = 2.0f * (q.y * q.z - q.w * q.x);  // -sin(x)
  // Rounding can push the sine just past 1, where asin would return NaN.
  float sx = std::clamp(-m12, -1.0f, 1.0f);
  float ex, ey, ez;
  if (std::fabs(sx) < 0.99999f) {
    ex = std::asin(sx);
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    // Both arguments carry the same positive factor cos(x), which cancels in atan2. Near x = +-90
    // it approaches zero, hence the separate branch below.
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: x = +-90; put the whole remaining turn into y.
    ex = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    // At x = 90 only the difference y - z can be recovered: Euler(90, 30, 10) reads back as about
    // (90, 20, 0).
    ey = std::atan2(-m20, m00);
    ez = 0.0f;
  }
  return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg),
          WrapDegrees(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-8f) return identity();
  return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quaternion::operator*(Vec3 v) const {
  // v' = v + 2w(u x v) + 2u x (u x v), u = (x, y, z)
  Vec3 u{x, y, z};
  Vec3 t = Vec3::Cross(u, v) * 2.0f;
  return v + t * w + Vec3::Cross(u, t);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::fabs(Dot(a.normalized(), b.normalized()));
  d = std::min(d, 1.0f);
  return 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  Quaternion qb = b;
  float cosTheta = Dot(a, b);
  if (cosTheta < 0.0f) {
    // Negating all four parts keeps the rotation but makes the path to it the shorter one.
    qb = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  // For nearly equal rotations sin(theta) approaches zero and the division below would break down,
  // so a normalised linear blend is used.
  if (cosTheta > 0.9995f) {
    return Quaternion{a.x + (qb.x - a.x) * t, a.y + (qb.y - a.y) * t, a.z + (qb.z - a.z) * t,
                      a.w + (qb.w - a.w) * t}
        .normalized();
  }
  float theta = std::acos(cosTheta);
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return {a.x * wa + qb.x * wb, a.y * wa + qb.y * wb, a.z * wa + qb.z * wb, a.w * wa + qb.w * wb};
}

}  // namespace engine
