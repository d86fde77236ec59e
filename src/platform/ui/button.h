#pragma once
#include "platform/scene/component.h"
#include "platform/scene/debug_draw.h"
#include "platform/compose/event.h"

namespace kel {

/// An on-screen button. Its click listeners run when it is clicked while shown, enabled and
/// interactable. It looks like its object's Image and labels; while a finger holds it down they
/// are tinted by "pressed_color" and drawn a little smaller. Settings: "interactable",
/// "pressed_color".
class Button : public Component {
 public:
  bool interactable = true;
  Color pressed_color{0.78f, 0.78f, 0.78f, 1.0f};
  /// Click listeners, called in subscription order.
  Event<> on_click;
  /// A click, as from a finger: raises on_click when the button can be clicked; returns whether it
  /// could.
  bool Click();
  /// True while a finger that went down on the button is held over it.
  bool Pressed() const { return _pressed; }
  void SetPressed(bool pressed) { _pressed = pressed; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool _pressed = false;
};

}  // namespace kel
