#pragma once
#include "platform/scene/component.h"

/// Marks a walkable surface: at wake its collider is tagged "GROUND".
class ZUB_Ground : public kel::Component {
 public:
  void Wake() override;
};
