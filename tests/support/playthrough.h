#pragma once
// The level the whole-game tests, benchmarks and scripts/soak play, and the recorded playthrough
// that plays it to `win` buying both bots and paying every holder; with what that leaves saved.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test {

/// Paths below the source tree (scripts/soak reads these two lines too).
inline constexpr const char* kPlaythroughLevel = "assets/levels/road.json";
inline constexpr const char* kPlaythroughReplay = "assets/replays/road-full.json";

/// Every saved key starts with this (the level's game version is 7).
inline constexpr const char* kSaveKeyPrefix = "ZUB_KELDRON_7__";

/// Saved names and values at the end of the playthrough: the unions finished, both bots bought
/// and each unlock holder paid (by its save name).
inline const std::vector<std::pair<std::string, int32_t>> kPlaythroughSaved = {
    {"PROGRESS", 4},
    {"BOT_1", 0},
    {"BOT_2", 0},
    {"HOLDER_ASPHALT", 0},
    {"HOLDER_DEPOT", 0},
};

}  // namespace test
