#include "economy/economy_types.h"

#include "economy/zub_shop.h"
#include "economy/zub_upgrade.h"
#include "economy/zub_upgrade_level.h"
#include "platform/content/settings.h"

KEL_RECORD_FIELDS(ZUB_UpgradeLevel, kel::Setting("VAL", &ZUB_UpgradeLevel::VAL),
           kel::Setting("PRICE", &ZUB_UpgradeLevel::PRICE));

void RegisterEconomyTypes(kel::Registry& registry) {
  registry.Add<ZUB_Shop>("ZUB_Shop", {
      kel::Setting("_SAVE_NAME", &ZUB_Shop::SAVE_NAME),
      kel::Setting("_UGRADE", &ZUB_Shop::UGRADE),
      kel::Setting("_LEVELS", &ZUB_Shop::LEVELS),
      kel::Setting("_PRICE", &ZUB_Shop::PRICE),
      kel::Setting("_VAL", &ZUB_Shop::VAL),
      kel::Setting("_BTN", &ZUB_Shop::BTN),
      kel::Setting("_MAX", &ZUB_Shop::MAX),
  });
  registry.Add<ZUB_Upgrade>("ZUB_Upgrade");
}
