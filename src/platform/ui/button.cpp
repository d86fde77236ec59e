#include "platform/ui/button.h"

#include "platform/scene/scene.h"
#include "platform/ui/interface_touch.h"

namespace kel {

bool Button::Click() {
  if (!IsActiveAndEnabled() || !interactable) return false;
  on_click.Raise();
  return true;
}

void Button::OnEnable() { GetScene().System<InterfaceTouch>().Add(*this); }

void Button::OnDisable() {
  _pressed = false;
  if (InterfaceTouch* touch = GetScene().FindSystem<InterfaceTouch>()) touch->Remove(*this);
}

}  // namespace kel
