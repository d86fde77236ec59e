/*
 * Checks a label's settings and keeps the label in its scene's list of text labels between
 * OnEnable and OnDisable.
 */
#include "platform/ui/text_label.h"

#include "platform/scene/component_list.h"

namespace kel {

bool TextLabel::CheckSettings(std::string& error) {
  if (alignment != "left" && alignment != "center" && alignment != "right") {
    error = "\"alignment\" is \"left\", \"center\" or \"right\"";
    return false;
  }
  // The negated test also refuses NaN, which `size <= 0.0f` would let through.
  if (!(size > 0.0f)) {
    error = "\"size\" must be above 0";
    return false;
  }
  return true;
}

void TextLabel::OnEnable() { GetScene().System<ComponentList<TextLabel>>().Join(*this); }

void TextLabel::OnDisable() {
  if (auto* list = GetScene().FindSystem<ComponentList<TextLabel>>()) list->Leave(*this);
}

}  // namespace kel
