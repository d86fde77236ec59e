/*
 * Registers the station and unit components under their class names and ties each setting name to
 * a public field; fields not listed, such as `_need_brush`, get nothing from these tables.
 */
#include "unit/unit_types.h"

#include "platform/settings/settings.h"
#include "unit/zub_stack.h"
#include "unit/zub_unit.h"
#include "worker/zub_equipment.h"

void RegisterUnitTypes(kel::Registry& registry) {
  registry.Add<ZUB_Stack>("ZUB_Stack", {
      kel::Setting("_SPEED_UPDATE", &ZUB_Stack::SPEED_UPDATE),
      kel::Setting("_BRUSH_TYPE", &ZUB_Stack::BRUSH_TYPE),
      kel::Setting("_VIEW", &ZUB_Stack::VIEW),
      kel::Setting("_POS", &ZUB_Stack::POS),
      kel::Setting("_VIEW_ID", &ZUB_Stack::VIEW_ID),
  });
  registry.Add<ZUB_Unit>("ZUB_Unit", {
      kel::Setting("_ASPHALT", &ZUB_Unit::ASPHALT),
      kel::Setting("_ROCK", &ZUB_Unit::ROCK),
  });
}
