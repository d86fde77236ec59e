#pragma once
#include "platform/physics/collider.h"

namespace kel {

/// A box of `size` (local units) around `center`. Settings: "size", "center", "is_trigger".
class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};
  ShapeDesc Describe(const Vec3& scale) const override;
};

}  // namespace kel
