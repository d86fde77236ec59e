#pragma once
#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace kel {

/// An on-screen joystick control: two axes, each in [-1, 1]. The input layer (or a test) sets
/// the values; the game reads them.
class Joystick : public Component {
 public:
  /// Right is positive.
  float Horizontal() const { return _value.x; }
  /// Up is positive.
  float Vertical() const { return _value.y; }
  Vec2 Direction() const { return _value; }
  /// Sets both axes, each clamped to [-1, 1] (a value that is not a number reads 0).
  void SetValues(float horizontal, float vertical);
  /// Both axes back to 0, as when the finger lifts.
  void Release() { _value = Vec2(0.0f); }

 private:
  Vec2 _value{0.0f};
};

}  // namespace kel
