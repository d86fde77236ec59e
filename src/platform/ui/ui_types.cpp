/*
 * Binds the interface components to the registry: an Add call gives a type its name and lists its
 * settings, and a setting pairs a text key with a pointer to a public member. The keys are
 * separate from the C++ names, so renaming a member leaves its key unchanged. Members left out of
 * a list are not settings.
 */
#include "platform/ui/ui_types.h"

#include "platform/settings/settings.h"
#include "platform/mesh/mesh.h"  // the Color record
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"

namespace kel {

void RegisterUiTypes(Registry& registry) {
  registry.Add<Button>("Button", {
      Setting("interactable", &Button::interactable),
      Setting("pressed_color", &Button::pressed_color),
  });
  registry.Add<Image>("Image", {
      Setting("fill", &Image::fill),
      Setting("color", &Image::color),
      Setting("texture", &Image::texture),
      Setting("corner_radius", &Image::corner_radius),
      Setting("fill_method", &Image::fill_method),
  });
  registry.Add<Joystick>("Joystick", {
      Setting("ring_color", &Joystick::ring_color),
      Setting("knob_color", &Joystick::knob_color),
  });
  // The alignment is bound as a plain string; TextLabel::CheckSettings is what narrows it to the
  // three accepted words.
  registry.Add<TextLabel>("TextLabel", {
      Setting("text", &TextLabel::text),
      Setting("size", &TextLabel::size),
      Setting("color", &TextLabel::color),
      Setting("outline", &TextLabel::outline),
      Setting("alignment", &TextLabel::alignment),
  });
  // UiRect::CheckSettings quotes the anchor keys in its error text, so the two must change
  // together.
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
