#include "platform/ui/text_label.h"

#include "platform/scene/registry.h"

namespace kel {

}  // namespace kel
