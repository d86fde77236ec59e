#pragma once
#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/object/object.h"
#include "platform/scene/transform.h"

/// Spins its wheel about the local z axis in proportion to the distance its object travelled:
/// always the same way, about 180 degrees per radius of travel.
class ZUB_Wheel : public kel::Component {
 public:
  float RAD = 1.0f;
  /// World position at the last turn.
  kel::Vec3 _current_pos{0.0f};
  kel::Ref<kel::Transform> _transform;

  void Wake() override;
  void Tick() override;
};
