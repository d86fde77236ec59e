#pragma once
// A level's composition in code on the shared game rig, on a store the test owns (so that a
// second rig on the same store is the next start), logging the interface and level signals.
// Frames are 1/60 s unless a test says otherwise.

#include <string>

#include "platform/storage/key_value_store.h"
#include "support/game_rig.h"

namespace econ {

using test::kDt;
using test::Log;

/// Writes "gui refresh", "level buy 0" ... into `log` as the signals go out.
struct Rig : test::GameRig {
  explicit Rig(kel::KeyValueStore& store, bool cheat = false) : GameRig(Options{.store = &store, .cheat = cheat}) {
    LogSignals(test::SignalLog::kGui | test::SignalLog::kLevel);
  }
  /// Composes and shows the level, then runs the first frame (first ticks: the storage loads).
  void Begin() {
    Compose();
    Frame();
  }
};

inline constexpr const char* kMoneyKey = "ZUB_KELDRON_7__money";
inline std::string Key(const std::string& name) { return "ZUB_KELDRON_7__" + name; }

}  // namespace econ
