/*
 * Binds the road-repair components and one plain record to the registry. An Add call names a type
 * and lists its settings, and a setting pairs a text key with a member pointer. Many keys carry a
 * leading underscore that the member lacks, so the key cannot be derived from the member's name
 * and has to be looked up here. Changing a key changes the name by which the setting is given,
 * while renaming a member does not.
 */
#include "repair/repair_types.h"

#include "platform/settings/settings.h"
#include "repair/zub_block.h"
#include "repair/zub_block_markers.h"
#include "repair/zub_block_union.h"
#include "repair/zub_brush.h"
#include "repair/zub_brush_progress.h"
#include "repair/zub_dirty.h"
#include "repair/zub_painter.h"
#include "repair/zub_repair.h"
#include "repair/zub_stage.h"

// ZUB_Progress is a record, not a component: its fields are described here at file scope, and it
// has no Add call below.
KEL_RECORD_FIELDS(ZUB_Progress,
    kel::Setting("_SRC", &ZUB_Progress::SRC),
    kel::Setting("_DST", &ZUB_Progress::DST));

using kel::Setting;

void RegisterRepairTypes(kel::Registry& registry) {
  // The keys come in pairs that differ only by the underscore: "Y_UP" is the flag Y_UP, while
  // "_Y_UP" is the object PIECE_Y_UP that ZUB_Block::OnValidate shows or hides by that flag.
  // Swapping the two would bind a flag to an object's key. "_START_STAGE" is the one setting in
  // this function marked as required.
  registry.Add<ZUB_Block>("ZUB_Block", {
      Setting("Y_UP", &ZUB_Block::Y_UP),
      Setting("Y_RIGHT", &ZUB_Block::Y_RIGHT),
      Setting("Y_DOWN", &ZUB_Block::Y_DOWN),
      Setting("Y_LEFT", &ZUB_Block::Y_LEFT),
      Setting("L_UP", &ZUB_Block::L_UP),
      Setting("L_RIGHT", &ZUB_Block::L_RIGHT),
      Setting("L_DOWN", &ZUB_Block::L_DOWN),
      Setting("L_LEFT", &ZUB_Block::L_LEFT),
      Setting("C_RU", &ZUB_Block::C_RU),
      Setting("C_RD", &ZUB_Block::C_RD),
      Setting("C_LD", &ZUB_Block::C_LD),
      Setting("C_LU", &ZUB_Block::C_LU),
      Setting("OC_RU", &ZUB_Block::OC_RU),
      Setting("OC_RD", &ZUB_Block::OC_RD),
      Setting("OC_LD", &ZUB_Block::OC_LD),
      Setting("OC_LU", &ZUB_Block::OC_LU),
      Setting("_START_STAGE", &ZUB_Block::START_STAGE).Required(),
      Setting("_CLEAR_FINISH", &ZUB_Block::CLEAR_FINISH),
      Setting("_POINTS", &ZUB_Block::POINTS),
      Setting("_STAGES", &ZUB_Block::STAGES),
      Setting("_Y_UP", &ZUB_Block::PIECE_Y_UP),
      Setting("_Y_RIGHT", &ZUB_Block::PIECE_Y_RIGHT),
      Setting("_Y_DOWN", &ZUB_Block::PIECE_Y_DOWN),
      Setting("_Y_LEFT", &ZUB_Block::PIECE_Y_LEFT),
      Setting("_L_UP", &ZUB_Block::PIECE_L_UP),
      Setting("_L_RIGHT", &ZUB_Block::PIECE_L_RIGHT),
      Setting("_L_DOWN", &ZUB_Block::PIECE_L_DOWN),
      Setting("_L_LEFT", &ZUB_Block::PIECE_L_LEFT),
      Setting("_C_RU", &ZUB_Block::PIECE_C_RU),
      Setting("_C_RD", &ZUB_Block::PIECE_C_RD),
      Setting("_C_LD", &ZUB_Block::PIECE_C_LD),
      Setting("_C_LU", &ZUB_Block::PIECE_C_LU),
      Setting("_OC_RU", &ZUB_Block::PIECE_OC_RU),
      Setting("_OC_RD", &ZUB_Block::PIECE_OC_RD),
      Setting("_OC_LD", &ZUB_Block::PIECE_OC_LD),
      Setting("_OC_LU", &ZUB_Block::PIECE_OC_LU),
  });
  // This type and the two after it are registered by name alone and take no settings.
  registry.Add<ZUB_BlockGui>("ZUB_BlockGui");
  registry.Add<ZUB_BlockLines>("ZUB_BlockLines");
  registry.Add<ZUB_BlockUnion>("ZUB_BlockUnion");
  registry.Add<ZUB_BrushProgress>("ZUB_BrushProgress", {
      Setting("_TEXT", &ZUB_BrushProgress::TEXT),
      Setting("_OK", &ZUB_BrushProgress::OK),
      Setting("_BACK", &ZUB_BrushProgress::BACK),
      Setting("_PROGRESS_LIST", &ZUB_BrushProgress::PROGRESS_LIST),
      Setting("_PROGRESS", &ZUB_BrushProgress::PROGRESS),
      Setting("_PART", &ZUB_BrushProgress::PART),
  });
  registry.Add<ZUB_Dirty>("ZUB_Dirty", {
      Setting("_MAX", &ZUB_Dirty::MAX),
  });
  registry.Add<ZUB_Repair>("ZUB_Repair", {
      Setting("_WIN_OPEN", &ZUB_Repair::WIN_OPEN),
      Setting("_BLOCKS", &ZUB_Repair::BLOCKS),
  });
  // The keys again add an underscore to the member's name, as in "_NEXT" for NEXT.
  registry.Add<ZUB_Stage>("ZUB_Stage", {
      Setting("_HIDE_KOSTYL", &ZUB_Stage::HIDE_KOSTYL),
      Setting("_SHOW_KOSTYL", &ZUB_Stage::SHOW_KOSTYL),
      Setting("_NEXT", &ZUB_Stage::NEXT),
      Setting("_BRUSH_FOR_ME", &ZUB_Stage::BRUSH_FOR_ME),
  });
  // The underscore rule does not hold throughout this list: `_type` has it in the member's own
  // name too, and "SLOW_PART" goes without it in the key.
  registry.Add<ZUB_Brush>("ZUB_Brush", {
      kel::Setting("_HEAP", &ZUB_Brush::HEAP),
      kel::Setting("_PRICE_ONE", &ZUB_Brush::PRICE_ONE),
      kel::Setting("_type", &ZUB_Brush::_type),
      kel::Setting("SLOW_PART", &ZUB_Brush::SLOW_PART),
  });
  // Registered without settings, so it has nothing to be configured here.
  registry.Add<ZUB_Painter>("ZUB_Painter");
}
