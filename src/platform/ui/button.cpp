/*
 * Raises a button's click event, and keeps the button registered with its scene's touch and
 * button-list systems while it is enabled.
 */
#include "platform/ui/button.h"

#include "platform/scene/component_list.h"
#include "platform/scene/scene.h"
#include "platform/ui/interface_touch.h"

namespace kel {

bool Button::Click() {
  if (!IsActiveAndEnabled() || !interactable) return false;
  on_click.Raise();
  return true;
}

void Button::OnEnable() {
  GetScene().System<InterfaceTouch>().Add(*this);
  GetScene().System<ComponentList<Button>>().Join(*this);
}

void Button::OnDisable() {
  // Otherwise a button disabled in mid-press would still be pressed when enabled again.
  _pressed = false;
  if (InterfaceTouch* touch = GetScene().FindSystem<InterfaceTouch>()) touch->Remove(*this);
  if (auto* list = GetScene().FindSystem<ComponentList<Button>>()) list->Leave(*this);
}

}  // namespace kel
