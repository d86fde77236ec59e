#pragma once
#include <cstdint>

#include "platform/scene/component.h"
#include "platform/object/object.h"
#include "prototype/draw.h"

/// A tool that looks straight down (its local -y) every physics tick: where it meets the
/// surface on layer `layerNumber`, the work zone is reshaped. Draws the ray as a debug line.
class Ray : public kel::Component {
 public:
  int32_t layerNumber = 0;
  kel::Ref<Draw> draw;

  void PhysicsTick() override;
  /// Layer numbers run from 0 to 31.
  bool CheckSettings(std::string& error) override;
};
