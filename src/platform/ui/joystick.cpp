/*
 * Stores joystick axes after limiting each separately, so (1, 1) stays unchanged.
 */
#include "platform/ui/joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/registry.h"

namespace kel {

namespace {
// NaN needs its own test: std::clamp would pass it through.
float Axis(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f); }
}  // namespace

void Joystick::SetValues(float horizontal, float vertical) { _value = Vec2(Axis(horizontal), Axis(vertical)); }

}  // namespace kel
