/*
 * Registers the core components by name, with the settings of those that have any. `MainInstaller`
 * has by far the longest list, because the scene objects it shares with other components reach it
 * as settings.
 */
#include "core/core_types.h"

#include "core/main_installer.h"
#include "core/zub_main.h"
#include "core/zub_pull.h"
#include "core/zub_signals.h"
#include "core/zub_storage.h"
#include "economy/zub_gui.h"
#include "repair/zub_painter.h"
#include "repair/zub_repair.h"
#include "worker/zub_input.h"
#include "platform/content/settings.h"

void RegisterCoreTypes(kel::Registry& registry) {
  // These references are what `InstallBindings` binds; one left unset is passed over there, and
  // its type gets no binding from it.
  registry.Add<MainInstaller>("MainInstaller", {
      kel::Setting("_GAME_VERSION", &MainInstaller::GAME_VERSION),
      kel::Setting("_CHEAT", &MainInstaller::CHEAT),
      kel::Setting("_GUI", &MainInstaller::GUI),
      kel::Setting("_REPAIR", &MainInstaller::REPAIR),
      kel::Setting("_PAINTER", &MainInstaller::PAINTER),
      kel::Setting("_MAIN", &MainInstaller::MAIN),
      kel::Setting("_INPUT", &MainInstaller::INPUT),
      kel::Setting("_STORAGE", &MainInstaller::STORAGE),
      kel::Setting("_ROCK", &MainInstaller::ROCK),
      kel::Setting("_MONEY", &MainInstaller::MONEY),
      kel::Setting("_SIGNALS", &MainInstaller::SIGNALS),
      kel::Setting("_PARENT", &MainInstaller::PARENT),
      kel::Setting("_MONEY_PART", &MainInstaller::MONEY_PART),
  });
  registry.Add<ZUB_Main>("ZUB_Main");
  registry.Add<ZUB_State>("ZUB_State");
  // A pool is set up by its template and a count, so the rock and money pools can be two instances
  // of this one type.
  registry.Add<ZUB_Pull>("ZUB_Pull", {
      kel::Setting("_TEMPLATE", &ZUB_Pull::TEMPLATE),
      kel::Setting("_PRECREATED_NUM", &ZUB_Pull::PRECREATED_NUM),
  });
  registry.Add<ZUB_PullItemObserver>("ZUB_PullItemObserver");
  registry.Add<ZUB_Signals>("ZUB_Signals");
  registry.Add<ZUB_Storage>("ZUB_Storage");
}
