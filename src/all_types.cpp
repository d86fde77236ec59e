#include "all_types.h"

#include "core/core_types.h"
#include "devtools/devtools_types.h"
#include "platform/platform_types.h"
#include "prototype/prototype_types.h"
#include "repair/repair_types.h"
#include "worker/worker_types.h"

namespace kel {

void RegisterAllTypes(Registry& registry) {
  RegisterPlatformTypes(registry);
  RegisterCoreTypes(registry);
  RegisterRepairTypes(registry);
  RegisterWorkerTypes(registry);
  RegisterPrototypeTypes(registry);
  RegisterDevtoolsTypes(registry);
}

}  // namespace kel
