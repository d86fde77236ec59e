/*
 * Describes a box by half its scaled edge lengths, taking a negative size as positive.
 */
#include "platform/physics/box_collider.h"

#include "platform/scene/registry.h"

namespace kel {

ShapeDesc BoxCollider::Describe(const Vec3& scale) const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::box;
  d.dims = glm::abs(size) * scale * 0.5f;
  return d;
}

}  // namespace kel
