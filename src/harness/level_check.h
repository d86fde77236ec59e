#pragma once
// The level checker behind --check: loads each level without running it (the load itself refuses
// broken JSON, unknown types, bad settings and, for a level with bots, one whose navigation mesh
// cannot be built) and reports what would still break play, one line per problem with the JSON
// pointer of the place in the level file:
//
//   keldron --check assets/levels/economy.json assets/levels/road.json
//
// The rules themselves are in level_rules.h; docs/levels.md ("Checking a level") lists them.

#include <string>
#include <vector>

#include "harness/level_problem.h"

namespace kel {
class AppExtensions;
}  // namespace kel

class LevelCheck {
 public:
  /// Loads the level at `path` into a scene of its own (an in-memory save, no frames) and checks
  /// it. False, with `load_error` set to one line, when the level does not load at all; errors
  /// that the engine logs while the level wakes count as problems.
  static bool CheckFile(const std::string& path, std::vector<LevelProblem>& problems, std::string& load_error);
  /// Checks every file and prints one line per problem and a summary on standard output: 0 when
  /// every file is clean, 1 otherwise.
  static int Run(const std::vector<std::string>& files);
  /// "FILE: POINTER: MESSAGE" (without the pointer when it is empty).
  static std::string Line(const std::string& file, const LevelProblem& problem);
};

namespace level_check {

/// Declares the --check FILE... command (LevelCheck::Run).
void Install(kel::AppExtensions& app);

}  // namespace level_check
