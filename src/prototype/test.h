#pragma once
#include "platform/scene/component.h"

/// Hides every mesh renderer on its object and its shown descendants at its first tick.
class Test : public kel::Component {
 public:
  void FirstTick() override;
  /// The level designer's "del col" command: destroys at once every collider on the object and
  /// its shown descendants.
  void Test2();
};
