#pragma once
#include "platform/physics/collider.h"

namespace kel {

/// A sphere around `center`; the largest axis of the object's scale scales the radius.
/// Settings: "radius", "center", "is_trigger".
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ShapeDesc Describe(const Vec3& scale) const override;
};

}  // namespace kel
