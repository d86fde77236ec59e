/*
 * Passes one registry on to the register function of each engine folder listed here, so a further
 * folder needs its own include and call.
 */
#include "game/platform_types.h"

#include "platform/motion/motion_types.h"
#include "platform/navigation/navigation_types.h"
#include "platform/paint/paint_types.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_types.h"
#include "platform/ui/ui_types.h"

namespace kel {

void RegisterPlatformTypes(Registry& registry) {
  RegisterMotionTypes(registry);
  RegisterNavigationTypes(registry);
  RegisterPaintTypes(registry);
  RegisterPhysicsTypes(registry);
  RegisterRenderTypes(registry);
  RegisterUiTypes(registry);
}

}  // namespace kel
