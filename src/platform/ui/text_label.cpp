#include "platform/ui/text_label.h"

#include "platform/render/mesh.h"  // the Color record of scene files
#include "platform/scene/registry.h"

namespace kel {

bool TextLabel::CheckSettings(std::string& error) {
  if (alignment != "left" && alignment != "center" && alignment != "right") {
    error = "\"alignment\" is \"left\", \"center\" or \"right\"";
    return false;
  }
  if (!(size > 0.0f)) {
    error = "\"size\" must be above 0";
    return false;
  }
  return true;
}

KEL_COMPONENT(TextLabel, Setting("text", &TextLabel::text), Setting("size", &TextLabel::size),
              Setting("color", &TextLabel::color), Setting("outline", &TextLabel::outline),
              Setting("alignment", &TextLabel::alignment));

}  // namespace kel
