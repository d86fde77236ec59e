#pragma once
// Vectors, rotations and the angle conventions the whole game shares.
// y is up; yaw turns about y and the facing of yaw t is (sin t, 0, cos t).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kel {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

/// Two vectors count as equal below this squared distance (the float 1e-10).
inline constexpr float kVectorEqualitySq = 9.9999994e-11f;
inline constexpr float kRadToDeg = 57.29578f;
inline constexpr float kDegToRad = 0.017453292f;

/// True when the squared length of a - b is below kVectorEqualitySq.
bool Approximately(const Vec3& a, const Vec3& b);

inline Quat Identity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

/// Rotation of `degrees` about `axis` (which need not be unit length).
Quat AngleAxis(float degrees, const Vec3& axis);

/// Rotation from Euler angles in degrees: z first, then x, then y (yaw last).
Quat FromEuler(const Vec3& degrees);

/// Euler angles in degrees of a rotation, each brought into [0, 360).
Vec3 ToEuler(const Quat& q);

/// Rotation whose forward (+z) looks along `forward` with `up` as up; identity for a zero forward.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

/// Spherical interpolation from `a` (t = 0) to `b` (t = 1) the short way round, at constant
/// angular speed; nearly equal rotations are blended linearly. The result is unit length.
Quat Slerp(const Quat& a, const Quat& b, float t);

/// Facing of a yaw in degrees: (sin t, 0, cos t).
Vec3 YawFacing(float yaw_degrees);

/// Brings an angle in degrees into [0, 360).
float WrapDegrees(float degrees);

inline Vec3 Forward(const Quat& q) { return q * Vec3(0, 0, 1); }
inline Vec3 Up(const Quat& q) { return q * Vec3(0, 1, 0); }
inline Vec3 Right(const Quat& q) { return q * Vec3(1, 0, 0); }

}  // namespace kel
