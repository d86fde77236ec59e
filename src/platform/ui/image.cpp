#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/render/mesh.h"  // the Color record of scene files
#include "platform/scene/registry.h"

namespace kel {

void Image::SetFillAmount(float amount) { fill = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

bool Image::CheckSettings(std::string& error) {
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

KEL_COMPONENT(Image, Setting("fill", &Image::fill), Setting("color", &Image::color), Setting("texture", &Image::texture),
              Setting("corner_radius", &Image::corner_radius), Setting("fill_method", &Image::fill_method));

}  // namespace kel
