/*
 * Describes the economy's component types to the registry, each under a text name and, where it
 * has settings, with a list that ties setting names to members. ZUB_UpgradeLevel has its fields
 * described by the macro instead. Members left out of the lists, such as the paid amount in
 * ZUB_Holder, are run-time state.
 */
#include "economy/economy_types.h"

#include "economy/zub_arrow.h"
#include "economy/zub_drop.h"
#include "economy/zub_gui.h"
#include "economy/zub_holder.h"
#include "economy/zub_pick_up.h"
#include "economy/zub_record.h"
#include "economy/zub_shop.h"
#include "economy/zub_stuf.h"
#include "economy/zub_upgrade.h"
#include "economy/zub_upgrade_level.h"
#include "worker/zub_animation.h"
#include "platform/settings/settings.h"

// These names carry no leading underscore, unlike the component settings below. The names are
// separate text, so renaming a member does not rename its setting.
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
  // The bot prices are constants of the class and cannot be set here. The BTN and BACK_TAB objects
  // need a Button on the object itself, or their clicks go unheard.
  registry.Add<ZUB_GUI>("ZUB_GUI", {
      kel::Setting("_BOT_1", &ZUB_GUI::BOT_1),
      kel::Setting("_BOT_2", &ZUB_GUI::BOT_2),
      kel::Setting("_BTN_1", &ZUB_GUI::BTN_1),
      kel::Setting("_BTN_2", &ZUB_GUI::BTN_2),
      kel::Setting("_MAX_1", &ZUB_GUI::MAX_1),
      kel::Setting("_MAX_2", &ZUB_GUI::MAX_2),
      kel::Setting("_MONEY", &ZUB_GUI::MONEY),
      kel::Setting("_SHOP", &ZUB_GUI::SHOP),
      kel::Setting("_TAB_1", &ZUB_GUI::TAB_1),
      kel::Setting("_TAB_2", &ZUB_GUI::TAB_2),
      kel::Setting("_BACK_TAB_1", &ZUB_GUI::BACK_TAB_1),
      kel::Setting("_BACK_TAB_2", &ZUB_GUI::BACK_TAB_2),
  });
  // Has no settings; its storage comes through Inject.
  registry.Add<ZUB_PickUp>("ZUB_PickUp");
  registry.Add<ZUB_Stuf>("ZUB_Stuf", {
      kel::Setting("_NUM", &ZUB_Stuf::NUM),
      kel::Setting("_ADD_H", &ZUB_Stuf::ADD_H),
      kel::Setting("_FLY_H", &ZUB_Stuf::FLY_H),
      kel::Setting("_SPEED", &ZUB_Stuf::SPEED),
  });
  registry.Add<ZUB_Drop>("ZUB_Drop", {
      kel::Setting("_SPEED", &ZUB_Drop::SPEED),
      kel::Setting("_RAD", &ZUB_Drop::RAD),
      kel::Setting("_FLY_H", &ZUB_Drop::FLY_H),
      kel::Setting("_DROP_H", &ZUB_Drop::DROP_H),
  });
  // Only the route and the final object vary; travel speed and turn time are constants.
  registry.Add<ZUB_Record>("ZUB_Record", {
      kel::Setting("_POINTS", &ZUB_Record::POINTS),
      kel::Setting("_CASH", &ZUB_Record::CASH),
  });
  // _SAVE_NAME is the storage key that marks a holder as paid, so holders sharing a name would
  // unlock together at the next start. With _NUM_PER_SECOND at 0, no payment ever falls due.
  registry.Add<ZUB_Holder>("ZUB_Holder", {
      kel::Setting("_SAVE_NAME", &ZUB_Holder::SAVE_NAME),
      kel::Setting("_NUM_NEED", &ZUB_Holder::NUM_NEED),
      kel::Setting("_NUM_PER_SECOND", &ZUB_Holder::NUM_PER_SECOND),
      kel::Setting("_TO_BORN", &ZUB_Holder::TO_BORN),
      kel::Setting("_TO_DIE", &ZUB_Holder::TO_DIE),
  });
  registry.Add<ZUB_Arrow>("ZUB_Arrow", {
      kel::Setting("_MIN_MAGNITUDE", &ZUB_Arrow::MIN_MAGNITUDE),
      kel::Setting("_FULL", &ZUB_Arrow::FULL),
      kel::Setting("_SHOP", &ZUB_Arrow::SHOP),
      kel::Setting("_VIEW", &ZUB_Arrow::VIEW),
      kel::Setting("_ANIM", &ZUB_Arrow::ANIM),
  });
}
