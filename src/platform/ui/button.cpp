/*
 * Runs the click listeners when the button can accept a click.
 */
#include "platform/ui/button.h"

#include "platform/scene/registry.h"

namespace kel {

bool Button::Click() {
  if (!IsActiveAndEnabled() || !interactable) return false;
  on_click.Raise();
  return true;
}

}  // namespace kel
