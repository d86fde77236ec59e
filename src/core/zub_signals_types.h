#pragma once
// The game's signal vocabulary: three enumerations and the four signal records.

#include <cstdint>
#include <string>

#include "platform/object/object.h"
#include "platform/scene/registry.h"

class ZUB_Block;

enum class ZUB_DoGUI : int32_t { refresh = 0, open_shop = 1, close_shop = 2 };
enum class ZUB_LevelState : int32_t { start = 0, stage = 1, win = 2, fail = 3, buy = 4 };
enum class ZUB_BrushType : int32_t { rock = 0, asphalt = 1, none = 2 };

KEL_ENUM(ZUB_DoGUI, {"refresh", ZUB_DoGUI::refresh}, {"open_shop", ZUB_DoGUI::open_shop},
         {"close_shop", ZUB_DoGUI::close_shop});
KEL_ENUM(ZUB_LevelState, {"start", ZUB_LevelState::start}, {"stage", ZUB_LevelState::stage},
         {"win", ZUB_LevelState::win}, {"fail", ZUB_LevelState::fail}, {"buy", ZUB_LevelState::buy});
KEL_ENUM(ZUB_BrushType, {"rock", ZUB_BrushType::rock}, {"asphalt", ZUB_BrushType::asphalt},
         {"none", ZUB_BrushType::none});

const char* ToString(ZUB_DoGUI v);
const char* ToString(ZUB_LevelState v);
const char* ToString(ZUB_BrushType v);

/// An interface action: refresh the money views, open or close the shop panel.
struct ZUB_SignalGui {
  ZUB_DoGUI ACTION;
  explicit ZUB_SignalGui(ZUB_DoGUI action) : ACTION(action) {}
};

/// The brush type the stage that just became current needs (`none` at the start of the level).
struct ZUB_SignalStage {
  ZUB_BrushType STATE;
  explicit ZUB_SignalStage(ZUB_BrushType state) : STATE(state) {}
};

/// A block and the brush type it now needs (`none` while it waits for its union). The block is a
/// handle, so a receiver may keep it across frames: it reads empty once the block is destroyed.
struct ZUB_SignalBlock {
  kel::Ref<ZUB_Block> BLOCK;
  ZUB_BrushType TYPE;
  ZUB_SignalBlock(kel::Ref<ZUB_Block> block, ZUB_BrushType type) : BLOCK(block), TYPE(type) {}
};

/// News of the level: start, a union finished (`stage`), the last one finished (`win`), money spent (`buy`).
struct ZUB_SignalLevel {
  ZUB_LevelState STATE;
  int32_t LEVEL_NUMBER;
  ZUB_SignalLevel(ZUB_LevelState state, int32_t number) : STATE(state), LEVEL_NUMBER(number) {}
};

/// Fields of each record as text, for the signal trace. ZUB_SignalBlock's is beside the block
/// (repair/zub_block.h), which alone knows how a block is named.
std::string Describe(const ZUB_SignalGui& s);
std::string Describe(const ZUB_SignalStage& s);
std::string Describe(const ZUB_SignalLevel& s);
