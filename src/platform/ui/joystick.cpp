/*
 * Holds a joystick's axis values within range and signs it on and off with the touch system and
 * the joystick list.
 */
#include "platform/ui/joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/component_list.h"
#include "platform/scene/scene.h"
#include "platform/ui/interface_touch.h"

namespace kel {

namespace {
float Axis(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f); }
}  // namespace

void Joystick::SetValues(float horizontal, float vertical) { _value = Vec2(Axis(horizontal), Axis(vertical)); }

void Joystick::OnEnable() {
  GetScene().System<InterfaceTouch>().Add(*this);
  GetScene().System<ComponentList<Joystick>>().Join(*this);
}

void Joystick::OnDisable() {
  // Zeroes the axes only if a finger holds the stick; values set by code stay through a disable.
  if (_finger >= 0) Release();
  _finger = -1;
  if (InterfaceTouch* touch = GetScene().FindSystem<InterfaceTouch>()) touch->Remove(*this);
  if (auto* list = GetScene().FindSystem<ComponentList<Joystick>>()) list->Leave(*this);
}

}  // namespace kel
