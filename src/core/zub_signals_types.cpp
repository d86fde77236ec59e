/*
 * Turns signal enumerations and records into text. ToString searches the name table declared for
 * the enumeration, and Describe joins those names with field labels.
 */
#include "core/zub_signals_types.h"

namespace {
// Names come from the scene-file declarations of the enumerations.
template <class E>
const char* NameOf(E v) {
  for (const auto& [name, value] : kel::EnumTraits<E>::Values()) {
    if (value == v) return name;
  }
  // Reached when a value has no declared name.
  return "?";
}
}  // namespace

const char* ToString(ZUB_DoGUI v) { return NameOf(v); }
const char* ToString(ZUB_LevelState v) { return NameOf(v); }
const char* ToString(ZUB_BrushType v) { return NameOf(v); }

std::string Describe(const ZUB_SignalGui& s) { return std::string("ACTION=") + ToString(s.ACTION); }
std::string Describe(const ZUB_SignalStage& s) { return std::string("STATE=") + ToString(s.STATE); }
std::string Describe(const ZUB_SignalLevel& s) {
  // A `buy` signal with number 0 reads "STATE=buy LEVEL_NUMBER=0".
  return std::string("STATE=") + ToString(s.STATE) + " LEVEL_NUMBER=" + std::to_string(s.LEVEL_NUMBER);
}
