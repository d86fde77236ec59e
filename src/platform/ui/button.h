#pragma once
#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace kel {

/// An on-screen button. Its click listeners run when it is clicked while shown, enabled and
/// interactable. Settings: "interactable".
class Button : public Component {
 public:
  bool interactable = true;
  /// Click listeners, called in subscription order.
  Event<> on_click;
  /// A click, as from a finger: raises on_click when the button can be clicked; returns whether it
  /// could.
  bool Click();
};

}  // namespace kel
