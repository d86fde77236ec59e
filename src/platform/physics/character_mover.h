#pragma once
#include <cstdint>

#include "platform/physics/collider.h"

namespace kel {

/// Which sides a Move touched something on.
enum MoveContact : uint8_t { kMoveNone = 0, kMoveSides = 1, kMoveAbove = 2, kMoveBelow = 4 };

/// An upright capsule that moves its object with collide-and-slide against the solid colliders
/// (never triggers). It is a solid collider itself, so triggers see it. Disabled, it collides
/// with nothing and its object can be placed anywhere. Settings: "radius", "height" (whole
/// length, caps included), "center".
class CharacterMover : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;

  /// Moves the object by `displacement`, stopping at solid colliders and sliding along them.
  /// Ground (a surface facing up more than 45 degrees) absorbs the downward part and the rest
  /// follows its slope. A mover starting inside something is pushed out first. Does nothing while
  /// the mover is disabled or hidden. Returns the MoveContact bits of what was touched.
  uint8_t Move(const Vec3& displacement);
  /// True when the last Move touched ground below.
  bool IsGrounded() const { return (_last_contact & kMoveBelow) != 0; }

  float Radius() const { return radius; }
  void SetRadius(float r);
  void SetHeight(float h);

  ShapeDesc Describe(const Vec3& scale) const override;
  bool IsMover() const override { return true; }

  /// Gap kept between the capsule and what it touches.
  static constexpr float kSkin = 0.01f;

 private:
  uint8_t _last_contact = kMoveNone;
};

}  // namespace kel
