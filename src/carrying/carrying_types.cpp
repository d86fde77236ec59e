/*
 * Registers the carrying components under their type names and binds the settings of ZUB_Capacity
 * and ZUB_Heap to their fields.
 */
#include "carrying/carrying_types.h"

#include "carrying/zub_capacity.h"
#include "carrying/zub_heap.h"
#include "carrying/zub_piece.h"
#include "carrying/zub_sources.h"
#include "platform/settings/settings.h"

void RegisterCarryingTypes(kel::Registry& registry) {
  registry.Add<ZUB_Capacity>("ZUB_Capacity", {
      kel::Setting("_HEAP", &ZUB_Capacity::HEAP),
      kel::Setting("_MUL", &ZUB_Capacity::MUL),
  });
  // Setting names are separate strings with a leading underscore, so renaming a field must leave
  // them alone.
  registry.Add<ZUB_Heap>("ZUB_Heap", {
      kel::Setting("_SPEED_ROCK_PART", &ZUB_Heap::SPEED_ROCK_PART),
      kel::Setting("_PAUSE", &ZUB_Heap::PAUSE),
      kel::Setting("_CNT", &ZUB_Heap::CNT),
      kel::Setting("_ROCKS", &ZUB_Heap::ROCKS),
      kel::Setting("_LEVELS", &ZUB_Heap::LEVELS),
  });
  registry.Add<ZUB_Piece>("ZUB_Piece");
  registry.Add<ZUB_Sources>("ZUB_Sources");
}
