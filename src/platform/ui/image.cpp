/*
 * Keeps the fill fraction within 0..1: the setter clamps, while the settings check rejects values
 * outside the range.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/registry.h"

namespace kel {

void Image::SetFillAmount(float amount) { fill = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

bool Image::CheckSettings(std::string& error) {
  // The negated test makes NaN fail as well.
  if (!(fill >= 0.0f && fill <= 1.0f)) {
    error = "\"fill\" must lie within 0..1";
    return false;
  }
  return true;
}

}  // namespace kel
