#include "platform/math/math.h"

#include <algorithm>
#include <cmath>

namespace kel {

bool Approximately(const Vec3& a, const Vec3& b) {
  const Vec3 d = a - b;
  return glm::dot(d, d) < kVectorEqualitySq;
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  const float len = glm::length(axis);
  if (len <= 0.0f) return Identity();
  return glm::angleAxis(degrees * kDegToRad, axis / len);
}

Quat FromEuler(const Vec3& d) {
  const Quat qx = AngleAxis(d.x, Vec3(1, 0, 0));
  const Quat qy = AngleAxis(d.y, Vec3(0, 1, 0));
  const Quat qz = AngleAxis(d.z, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
  Quat to = b;
  float cos_angle = glm::dot(a, b);
  if (cos_angle < 0.0f) {  // the same rotation the other way round is nearer
    to = -b;
    cos_angle = -cos_angle;
  }
  if (cos_angle > 0.9995f) return glm::normalize(a + (to - a) * t);
  const float angle = std::acos(std::min(cos_angle, 1.0f));
  const float s = std::sin(angle);
  return glm::normalize(a * (std::sin((1.0f - t) * angle) / s) + to * (std::sin(t * angle) / s));
}

float WrapDegrees(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 ToEuler(const Quat& q_in) {
  // Inverse of FromEuler (R = Ry * Rx * Rz).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q_in));
  // glm is column-major: m[col][row].
  const float r12 = m[2][1];  // row 1, col 2
  const float sx = glm::clamp(-r12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);  // r02, r22
    z = std::atan2(m[0][1], m[1][1]);  // r10, r11
  } else {
    // Looking straight up or down: fold the roll into the yaw.
    y = std::atan2(-m[0][2], m[0][0]);  // -r20, r00
    z = 0.0f;
  }
  return Vec3(WrapDegrees(x * kRadToDeg), WrapDegrees(y * kRadToDeg), WrapDegrees(z * kRadToDeg));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  if (glm::dot(forward, forward) < kVectorEqualitySq) return Identity();
  const Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Forward is parallel to up: pick any right axis.
    r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

Vec3 YawFacing(float yaw_degrees) {
  const float t = yaw_degrees * kDegToRad;
  return Vec3(std::sin(t), 0.0f, std::cos(t));
}

}  // namespace kel
