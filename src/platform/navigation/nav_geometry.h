#pragma once
// Inside the navigation folder only: the marked geometry a navigation mesh is built from, in world
// coordinates, and the key that names a mesh built from it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/navigation/nav_settings.h"

namespace kel {

class Scene;
class SceneObject;

/// The footprint of an obstacle: the convex hull of its vertices seen from above, and its heights.
struct NavFootprint {
  std::vector<float> hull;  // x, y, z per corner
  float ymin = 0.0f;
  float ymax = 0.0f;
};

/// Triangles of the shown NavWalkable objects (first) and NavObstacle objects, and the obstacles'
/// footprints.
struct NavGeometry {
  std::vector<float> verts;  // x, y, z per vertex
  std::vector<int> tris;     // three vertex indices per triangle
  size_t walkable_tris = 0;  // the first this many triangles are ground
  std::vector<NavFootprint> footprints;

  /// Names the mesh that `settings` build from this geometry: equal keys, equal meshes. Mixes in
  /// the mesh format's version, so a build that makes other meshes makes other keys.
  uint64_t Key(const NavSettings& settings) const;
};

/// Gathers the geometry of the shown, enabled markers of the scene, or, with `staged`, of those
/// below that (hidden) loading root that will be shown once it begins. False with `error` set
/// when no walkable triangle came out.
bool GatherNavGeometry(Scene& scene, NavGeometry& out, std::string& error, const SceneObject* staged = nullptr);

/// A number as a level designer writes it (0.2, 1e+30), not std::to_string's six decimals.
std::string NavNumber(double v);

}  // namespace kel
