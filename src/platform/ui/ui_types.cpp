#include "platform/ui/ui_types.h"

#include "platform/content/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text_label.h"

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
}

}  // namespace kel
