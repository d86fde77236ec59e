#pragma once
#include <vector>

#include "platform/motion/tween.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

/// Travels its route point by point at 10 units a second, turning towards each next point over
/// 0.2 s as it reaches one, and shows `_CASH` at the end of the route.
class ZUB_Record : public kel::Component {
 public:
  /// Units a second along the route.
  static constexpr float kSpeed = 10.0f;
  /// Seconds of the turn towards the next point.
  static constexpr float kTurnTime = 0.2f;

  /// The points still to travel to, in order; each is taken off the front as it becomes current.
  std::vector<kel::Ref<kel::Transform>> POINTS;
  kel::Ref<kel::SceneObject> CASH;
  /// The point travelled to now; empty once the route is finished.
  kel::Ref<kel::Transform> _current_point;

  /// Shows the cash object.
  void Open();

  void Wake() override;
  void Tick() override;

 private:
  kel::Tween _turn;
};
