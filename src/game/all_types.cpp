/*
 * Fills one registry with the program's component types by calling the register function of each
 * module in turn. The engine's folders come in through a single call, RegisterPlatformTypes, and
 * MainInstaller, which belongs to no module's list, is registered by a local helper.
 */
#include "game/all_types.h"

#include "bots/bots_types.h"
#include "carrying/carrying_types.h"
#include "core/core_types.h"
#include "devtools/devtools_types.h"
#include "economy/economy_types.h"
#include "economy/zub_gui.h"
#include "feel/feel_types.h"
#include "game/main_installer.h"
#include "game/platform_types.h"
#include "prototype/prototype_types.h"
#include "repair/repair_types.h"
#include "repair/zub_painter.h"
#include "repair/zub_repair.h"
#include "platform/settings/settings.h"
#include "services/services_types.h"
#include "unit/unit_types.h"
#include "worker/worker_types.h"
#include "worker/zub_input.h"

namespace kel {

namespace {

// The composition root's own component: the scene's single instances and signal kinds.
void RegisterCompositionTypes(Registry& registry) {
  // Each Setting pairs a quoted name with the member it stands for. Renaming a member leaves the
  // registered name as it was, while changing the quoted text changes the name the registry knows.
  registry.Add<MainInstaller>("MainInstaller", {
      Setting("_GAME_VERSION", &MainInstaller::GAME_VERSION),
      Setting("_CHEAT", &MainInstaller::CHEAT),
      Setting("_GUI", &MainInstaller::GUI),
      Setting("_REPAIR", &MainInstaller::REPAIR),
      Setting("_PAINTER", &MainInstaller::PAINTER),
      Setting("_MAIN", &MainInstaller::MAIN),
      Setting("_INPUT", &MainInstaller::INPUT),
      Setting("_STORAGE", &MainInstaller::STORAGE),
      Setting("_ROCK", &MainInstaller::ROCK),
      Setting("_MONEY", &MainInstaller::MONEY),
      Setting("_SIGNALS", &MainInstaller::SIGNALS),
      Setting("_PARENT", &MainInstaller::PARENT),
      Setting("_MONEY_PART", &MainInstaller::MONEY_PART),
  });
}

}  // namespace

// In the order of the source tree, which is the order `keldron --components` lists them in.
void RegisterAllTypes(Registry& registry) {
  // Registration is by explicit call, so a new module's types are added by this function only once
  // its call stands in this list.
  RegisterBotsTypes(registry);
  RegisterCarryingTypes(registry);
  RegisterCompositionTypes(registry);
  RegisterCoreTypes(registry);
  RegisterDevtoolsTypes(registry);
  RegisterEconomyTypes(registry);
  RegisterFeelTypes(registry);
  RegisterPlatformTypes(registry);
  RegisterPrototypeTypes(registry);
  RegisterRepairTypes(registry);
  RegisterServicesTypes(registry);
  RegisterUnitTypes(registry);
  RegisterWorkerTypes(registry);
}

}  // namespace kel
