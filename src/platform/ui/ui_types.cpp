/*
 * Tells the registry which interface components exist, under which names, and which member each
 * setting name fills.
 */
#include "platform/ui/ui_types.h"

#include "platform/content/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"

namespace kel {

void RegisterUiTypes(Registry& registry) {
  registry.Add<Button>("Button", {
      Setting("interactable", &Button::interactable),
  });
  registry.Add<Image>("Image", {
      Setting("fill", &Image::fill),
  });
  registry.Add<Joystick>("Joystick");
  registry.Add<TextLabel>("TextLabel", {
      Setting("text", &TextLabel::text),
  });
  // UiRect::CheckSettings quotes the anchor names in its error text, so a renamed setting has to
  // change there too. Its checks cover every value here except raycast_target, a plain flag.
  registry.Add<UiRect>("UiRect", {
      Setting("anchor_min", &UiRect::anchor_min),
      Setting("anchor_max", &UiRect::anchor_max),
      Setting("pivot", &UiRect::pivot),
      Setting("size", &UiRect::size),
      Setting("position", &UiRect::position),
      Setting("raycast_target", &UiRect::raycast_target),
  });
}

}  // namespace kel
