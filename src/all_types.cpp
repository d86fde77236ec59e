#include "all_types.h"

#include "bots/bots_types.h"
#include "carrying/carrying_types.h"
#include "core/core_types.h"
#include "devtools/devtools_types.h"
#include "economy/economy_types.h"
#include "platform/platform_types.h"
#include "prototype/prototype_types.h"
#include "repair/repair_types.h"
#include "services/services_types.h"
#include "worker/worker_types.h"

namespace kel {

// In the order of the source tree, which is the order `keldron --components` lists them in.
void RegisterAllTypes(Registry& registry) {
  RegisterBotsTypes(registry);
  RegisterCarryingTypes(registry);
  RegisterCoreTypes(registry);
  RegisterDevtoolsTypes(registry);
  RegisterEconomyTypes(registry);
  RegisterPlatformTypes(registry);
  RegisterPrototypeTypes(registry);
  RegisterRepairTypes(registry);
  RegisterServicesTypes(registry);
  RegisterWorkerTypes(registry);
}

}  // namespace kel
