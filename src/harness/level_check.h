#pragma once
// The level checker behind --check: loads each level without running it (the load itself refuses
// broken JSON, unknown types, bad settings and, for a level with bots, one whose navigation mesh
// cannot be built) and reports what would still break play, one line per problem with the JSON
// pointer of the place in the level file, as the game prints a load error:
//
//   keldron --check assets/levels/economy.json assets/levels/road.json
//
// A campaign file (assets/campaign.json) among them is checked itself (it must read, list at
// least one road, name level files that are there and no level twice) and then every road of it
// as a level, with the rule that a road saves under the campaign's game version:
//
//   keldron --check assets/campaign.json
//
// The rules themselves are in level_rules.h; docs/levels.md ("Checking a level") lists them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/load_error.h"

namespace kel {
class AppExtensions;
}  // namespace kel

class LevelCheck {
 public:
  /// Loads the level at `path` into a scene of its own (an in-memory save, no frames) and checks
  /// it: each problem names `path` and its place there. False, with `load_error` set, when the
  /// level does not load at all (its file is then the level's or a prefab's); errors that the
  /// engine logs while the level wakes count as problems. With `game_version` 0 or more (a road
  /// of a campaign), the level's composition root must save under that game version.
  static bool CheckFile(const std::string& path, std::vector<kel::LoadError>& problems, kel::LoadError& load_error,
                        int64_t game_version = -1);
  /// Checks every file (a campaign file: itself, then each of its roads) and prints one line per
  /// problem (LoadError::ToString; a load error in a prefab starts with the level's name) and a
  /// summary on standard output: 0 when every file is clean, 1 otherwise.
  static int Run(const std::vector<std::string>& files);
};

namespace level_check {

/// Declares the --check FILE... command (LevelCheck::Run).
void Install(kel::AppExtensions& app);

}  // namespace level_check
