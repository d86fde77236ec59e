/*
 * Describes a scaled sphere as a ShapeDesc.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/registry.h"

namespace kel {

ShapeDesc SphereCollider::Describe(const Vec3& scale) const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::sphere;
  // Only x carries a size: radius 0.5 with scale (1, 3, 2) gives 1.5.
  d.dims = Vec3(std::fabs(radius) * std::max({scale.x, scale.y, scale.z}), 0.0f, 0.0f);
  return d;
}

}  // namespace kel
