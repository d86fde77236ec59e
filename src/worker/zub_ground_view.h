#pragma once
#include <vector>

#include "platform/physics/physics.h"
#include "platform/scene/component.h"

/// Keeps its object's height on the highest "GROUND" surface under it, every tick.
class ZUB_GroundView : public kel::Component {
 public:
  float ADDITIONAL_HEIGH = 5.0f;

  void Tick() override;

 private:
  std::vector<kel::RaycastHit> _hits;  // reused every tick
};
