#pragma once
#include "platform/scene/component.h"
#include "platform/object/object.h"
#include "worker/izub_station.h"

/// A worker's piece of equipment: while it is in use the parked copy at its station is hidden,
/// and it carries the speed bonus bought for that station.
class ZUB_Equipment : public kel::Component {
 public:
  /// The station whose parked equipment this is; may be none.
  kel::Ref<IZUB_Station> STACK;
  float _bonus_speed = 0.0f;

  /// Units per second added to the view's moving speed.
  float GetBonusSpeed() const { return _bonus_speed; }
  void SetBonusSpeed(float value) { _bonus_speed = value; }

  void OnEnable() override;
  void OnDisable() override;
};
