#include "platform/navigation/nav_obstacle.h"
#include "platform/navigation/nav_walkable.h"
#include "platform/scene/registry.h"

namespace kel {

}  // namespace kel
