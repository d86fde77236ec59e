#pragma once
// The scene's navigation mesh and the crowd that walks its agents.
//
// The mesh is built from the shown objects marked NavWalkable (ground) and NavObstacle, with the
// settings of the scene file's "navigation" section, the first time an agent needs it (the first
// frame with an agent, or an agent's first SetDestination or Move). Later changes of the marked
// geometry take effect at Build(). A level without walkable geometry logs one error and its
// agents stay where they are.
//
// A build first looks for a mesh built from the same geometry and settings: the mesh it already
// has, the one the level's check made while it loaded, then the mesh cache's file for the level
// (SetCacheFolder); only then does it build, and it writes the cache's file afresh.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/navigation/nav_settings.h"
#include "platform/scene/scene.h"

namespace kel {

class NavAgent;
struct NavWorld;

/// Where the current mesh came from.
enum class NavMeshSource : uint8_t {
  none,   ///< no mesh (none built yet, or the last build failed)
  built,  ///< built from the marked geometry
  cache,  ///< read from the mesh cache's file, written by an earlier build of the same geometry
  kept,   ///< the mesh already made from the same geometry (by the last build or the load's check)
};

/// What the mesh says about walking from one place to another.
struct NavReach {
  bool from_on_mesh = false;  ///< a mesh point lies near the start (within the agents' search box)
  bool to_on_mesh = false;    ///< a mesh point lies near the target
  bool connected = false;     ///< a complete path joins the two mesh points
  Vec3 to_point{0.0f};        ///< the mesh point nearest to the target
};

class Navigation : public SceneSystem {
 public:
  explicit Navigation(Scene& scene);
  ~Navigation() override;

  const NavSettings& Settings() const { return _settings; }
  /// New settings take effect at the next build.
  void SetSettings(const NavSettings& settings) { _settings = settings; }
  /// Keeps built meshes in `folder`, one file per level named after the scene, and reads one
  /// back instead of building when the level's marked geometry and settings are unchanged. A
  /// file that is stale, of another version, or damaged is never used: the mesh is built again
  /// and the file replaced. Empty (the default) keeps no files.
  void SetCacheFolder(std::string folder) { _cache_folder = std::move(folder); }
  /// The file the scene's mesh is kept in (empty without a cache folder).
  std::string CacheFile() const;
  /// Where the current mesh came from.
  NavMeshSource MeshSource() const { return _source; }
  /// Tiles of the current mesh: 1 for a level of up to 512 x 512 cells, built as one; a larger
  /// level is built in tiles of 256 x 256 cells. 0 without a mesh.
  size_t TileCount() const;

  /// Builds (again) from the marked geometry now; false with Error() set when nothing walkable
  /// came out. Agents are placed on the new mesh at the next frame.
  bool Build();
  /// Builds once if it has not been tried yet; true when a mesh is there. A failure is logged once.
  bool EnsureMesh();
  /// Whether a mesh can be built from the objects below `staged` (a level being loaded); builds it
  /// once per loading root to find out, and keeps nothing. False with `error` set when it cannot.
  bool CheckBuildable(const SceneObject& staged, std::string& error);
  bool HasMesh() const;
  /// Why the last build gave no mesh (empty after a good build).
  const std::string& Error() const { return _error; }

  /// The point of the mesh nearest to `point` within `max_distance` (horizontally and vertically).
  bool SamplePosition(const Vec3& point, float max_distance, Vec3& out);
  /// Whether an agent standing at `from` could walk to `to`: both snap to their nearest mesh
  /// points as agents do, and those must lie on one connected part of the mesh, so that a path
  /// between them is complete rather than stopping short. Uses the mesh as it is (see Build);
  /// without one nothing is on the mesh.
  NavReach Reach(const Vec3& from, const Vec3& to) const;
  /// The corners of the shortest walk on the mesh from `from` to `to`, `from` left out: each end
  /// snaps to the mesh point nearest to it within `reach` across (and 4 up or down), and the last
  /// corner is where `to` snapped. False, with `corners` empty, without a mesh, when an end has no
  /// mesh point that near, or when no complete path joins them. Uses the mesh as it is.
  bool FindPath(const Vec3& from, const Vec3& to, float reach, std::vector<Vec3>& corners) const;

  /// Walks the agents: parameters, targets, the crowd's step, then their objects' placement.
  void AfterTicks(float dt) override;

  // Used by NavAgent.
  void Add(NavAgent& agent);
  void Remove(NavAgent& agent);
  NavWorld* World() { return _world.get(); }
  /// Puts the agent into the crowd at the mesh point nearest to its object; false off the mesh.
  bool Place(NavAgent& agent);

 private:
  void PlaceAgents();
  /// Makes a world for the geometry of the scene (or of `staged`), from a mesh already made from
  /// the same geometry, the cache, or a build.
  bool MakeWorld(const SceneObject* staged, NavWorld& out, std::string& error);

  Scene* _scene;
  NavSettings _settings;
  std::unique_ptr<NavWorld> _world;
  std::unique_ptr<NavWorld> _prepared;  // made by the load's check, for the first build
  std::string _cache_folder;
  NavMeshSource _source = NavMeshSource::none;
  bool _cache_warned = false;
  std::vector<NavAgent*> _agents;
  std::string _error;
  bool _tried = false;
  ObjectId _checked_root;  // the loading root last checked (an id: roots come and go)
  std::string _check_error;
  bool _reported = false;
};

}  // namespace kel
