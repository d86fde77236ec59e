#include "platform/navigation/nav_obstacle.h"
#include "platform/navigation/nav_walkable.h"
#include "platform/scene/registry.h"

namespace kel {

KEL_COMPONENT(NavWalkable);
KEL_COMPONENT(NavObstacle);

}  // namespace kel
