#pragma once
// The scene's navigation mesh and the crowd that walks its agents.
//
// The mesh is built from the shown objects marked NavWalkable (ground) and NavObstacle, with the
// settings of the scene file's "navigation" section, the first time an agent needs it (the first
// frame with an agent, or an agent's first SetDestination or Move). Later changes of the marked
// geometry take effect at Build(). A level without walkable geometry logs one error and its
// agents stay where they are.

#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/navigation/nav_settings.h"
#include "platform/scene/scene.h"

namespace kel {

class NavAgent;
struct NavWorld;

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

  Scene* _scene;
  NavSettings _settings;
  std::unique_ptr<NavWorld> _world;
  std::vector<NavAgent*> _agents;
  std::string _error;
  bool _tried = false;
  ObjectId _checked_root;  // the loading root last checked (an id: roots come and go)
  std::string _check_error;
  bool _reported = false;
};

}  // namespace kel
