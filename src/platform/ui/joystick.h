#pragma once
#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/debug_draw.h"

namespace kel {

/// An on-screen joystick control: two axes, each in [-1, 1]. A finger that goes down inside its
/// object's UiRect takes the stick; the knob then follows the finger within the ring (the
/// ring's radius is half the rectangle's smaller side) and the axes are the knob's offset over
/// that radius. Lifting the finger lets it go back to the centre. Code (or a test) may also set
/// the values directly. Settings: "ring_color", "knob_color" (sRGB with alpha).
class Joystick : public Component {
 public:
  Color ring_color{1.0f, 1.0f, 1.0f, 0.35f};
  Color knob_color{1.0f, 0.97f, 0.9f, 0.95f};

  /// Right is positive.
  float Horizontal() const { return _value.x; }
  /// Up is positive.
  float Vertical() const { return _value.y; }
  Vec2 Direction() const { return _value; }
  /// Sets both axes, each clamped to [-1, 1] (a value that is not a number reads 0).
  void SetValues(float horizontal, float vertical);
  /// Both axes back to 0, as when the finger lifts.
  void Release() { _value = Vec2(0.0f); }

  /// The finger holding the stick, or -1.
  int32_t Finger() const { return _finger; }
  void SetFinger(int32_t id) { _finger = id; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vec2 _value{0.0f};
  int32_t _finger = -1;
};

}  // namespace kel
