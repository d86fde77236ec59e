/*
 * Turns a capsule's radius and whole height into world-space dimensions, lifting the height to the
 * diameter: at scale 1, radius 0.5 and height 0.4 give height 1.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/registry.h"

namespace kel {

ShapeDesc CapsuleShape(float radius, float height, const Vec3& scale) {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::capsule;
  const float r = std::fabs(radius) * std::max(scale.x, scale.z);
  const float h = std::max(std::fabs(height) * scale.y, 2.0f * r);
  d.dims = Vec3(r, h, 0.0f);
  return d;
}

ShapeDesc CapsuleCollider::Describe(const Vec3& scale) const { return CapsuleShape(radius, height, scale); }

}  // namespace kel
