#include "platform/ui/text_label.h"

#include "platform/scene/registry.h"

namespace kel {

KEL_COMPONENT(TextLabel, Setting("text", &TextLabel::text));

}  // namespace kel
