#pragma once
// The way a scripted pilot takes on a street that bends and branches: along the navigation
// mesh's shortest walk, corner by corner, rather than straight at its goal through the houses.

#include <vector>

#include "platform/math/math.h"

namespace kel {
class Scene;
}  // namespace kel

namespace devtools {

class PilotRoute {
 public:
  /// How far across a goal off the mesh (a depot's source behind its gate) may lie from it.
  static constexpr float kReach = 8.0f;

  /// Where a worker standing at `at` heads for now on its way to `goal`: the next corner of the
  /// mesh's walk, or `goal` itself once no corner stands between (or the mesh has no walk). The
  /// walk is looked up again when the goal moves, every half second, and once its corners are
  /// passed.
  kel::Vec3 Next(kel::Scene& scene, const kel::Vec3& at, const kel::Vec3& goal);
  /// The length of the mesh's walk from `at` to `goal` (the straight distance when it has none).
  static float Length(kel::Scene& scene, const kel::Vec3& at, const kel::Vec3& goal);

 private:
  std::vector<kel::Vec3> _corners;
  kel::Vec3 _goal{0.0f};
  int _age = 0;
};

}  // namespace devtools
