#pragma once
#include "platform/physics/collider.h"

namespace kel {

/// An upright capsule around `center`: `height` is the whole length, caps included (never less
/// than the diameter). The scale's larger horizontal axis scales the radius, its y the height.
/// Settings: "radius", "height", "center", "is_trigger".
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  ShapeDesc Describe(const Vec3& scale) const override;
};

/// The capsule of a radius and whole height at a world scale; shared with the character mover.
ShapeDesc CapsuleShape(float radius, float height, const Vec3& scale);

}  // namespace kel
