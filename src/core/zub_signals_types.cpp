#include "core/zub_signals_types.h"

namespace {
std::string (*g_describe_block)(const ZUB_Block*) = nullptr;
}

const char* ToString(ZUB_DoGUI v) {
  switch (v) {
    case ZUB_DoGUI::refresh: return "refresh";
    case ZUB_DoGUI::open_shop: return "open_shop";
    case ZUB_DoGUI::close_shop: return "close_shop";
  }
  return "?";
}

const char* ToString(ZUB_LevelState v) {
  switch (v) {
    case ZUB_LevelState::start: return "start";
    case ZUB_LevelState::stage: return "stage";
    case ZUB_LevelState::win: return "win";
    case ZUB_LevelState::fail: return "fail";
    case ZUB_LevelState::buy: return "buy";
  }
  return "?";
}

const char* ToString(ZUB_BrushType v) {
  switch (v) {
    case ZUB_BrushType::rock: return "rock";
    case ZUB_BrushType::asphalt: return "asphalt";
    case ZUB_BrushType::none: return "none";
  }
  return "?";
}

std::string Describe(const ZUB_SignalGui& s) { return std::string("ACTION=") + ToString(s.ACTION); }
std::string Describe(const ZUB_SignalStage& s) { return std::string("STATE=") + ToString(s.STATE); }
std::string Describe(const ZUB_SignalBlock& s) {
  std::string block = !s.BLOCK ? "none" : g_describe_block ? g_describe_block(s.BLOCK) : "?";
  return "BLOCK=" + block + " TYPE=" + ToString(s.TYPE);
}
std::string Describe(const ZUB_SignalLevel& s) {
  return std::string("STATE=") + ToString(s.STATE) + " LEVEL_NUMBER=" + std::to_string(s.LEVEL_NUMBER);
}

void SetBlockDescriber(std::string (*describe)(const ZUB_Block*)) { g_describe_block = describe; }
