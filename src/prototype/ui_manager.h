#pragma once
#include "platform/scene/component.h"
#include "platform/object/object.h"
#include "platform/ui/joystick.h"

/// Holds the on-screen joystick for whoever needs it.
class UiManager : public kel::Component {
 public:
  kel::Ref<kel::Joystick> joystick;
  kel::Joystick* Joystick() const { return joystick.Get(); }
};
