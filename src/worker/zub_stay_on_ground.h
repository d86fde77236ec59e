#pragma once
#include "platform/scene/component.h"

/// Drops its object once, at its first tick, onto whatever lies under it: a short fall from
/// `_ADDITIONAL_HEIGH` above the landing point, then a scale shake.
class ZUB_StayOnGround : public kel::Component {
 public:
  float ADDITIONAL_HEIGH = 5.0f;
  /// The drop has been done (or tried).
  bool _complete = false;

  void FirstTick() override;

 private:
  void OnLanded();
};
