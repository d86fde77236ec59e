/*
 * Checks an image's fill settings and keeps the image in the scene's list of images while it is
 * enabled.
 */
#include "platform/ui/image.h"

#include "platform/scene/component_list.h"

#include <algorithm>
#include <cmath>

namespace kel {

void Image::SetFillAmount(float amount) { fill = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

bool Image::CheckSettings(std::string& error) {
  // Written as a negated range so that a NaN, for which both comparisons are false, is refused
  // too.
  if (!(fill >= 0.0f && fill <= 1.0f)) {
    error = "\"fill\" must lie within 0..1";
    return false;
  }
  if (fill_method != "horizontal" && fill_method != "vertical") {
    error = "\"fill_method\" is \"horizontal\" or \"vertical\"";
    return false;
  }
  return true;
}

void Image::OnEnable() { GetScene().System<ComponentList<Image>>().Join(*this); }

void Image::OnDisable() {
  if (auto* list = GetScene().FindSystem<ComponentList<Image>>()) list->Leave(*this);
}

}  // namespace kel
