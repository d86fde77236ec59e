/*
 * Adds six core component types to the registry, each under a string name. The pool alone also
 * exposes settings: its template and the number of copies it makes in advance.
 */
#include "core/core_types.h"

#include "core/zub_main.h"
#include "core/zub_pull.h"
#include "core/zub_signals.h"
#include "core/zub_storage.h"
#include "platform/settings/settings.h"

void RegisterCoreTypes(kel::Registry& registry) {
  registry.Add<ZUB_Main>("ZUB_Main");
  registry.Add<ZUB_State>("ZUB_State");
  registry.Add<ZUB_Pull>("ZUB_Pull", {
      kel::Setting("_TEMPLATE", &ZUB_Pull::TEMPLATE),
      kel::Setting("_PRECREATED_NUM", &ZUB_Pull::PRECREATED_NUM),
  });
  registry.Add<ZUB_PullItemObserver>("ZUB_PullItemObserver");
  registry.Add<ZUB_Signals>("ZUB_Signals");
  registry.Add<ZUB_Storage>("ZUB_Storage");
}
