/*
 * Runs a scene's navigation: it gets a mesh, answers questions about it and moves the agents over
 * it. Build replaces the whole NavWorld through MakeWorld, which tries the meshes in memory, then
 * the cache file, then a fresh build. An agent's _index ties it to a slot in the current crowd,
 * and -1 means it has none, so replacing the world resets them all. AfterTicks places such agents,
 * passes changes on the objects to the crowd, steps it and writes the results back.
 */
#include "platform/navigation/navigation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/log/log.h"
#include "platform/navigation/detour_world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_geometry.h"
#include "platform/navigation/nav_mesh_cache.h"
#include "platform/navigation/nav_mesh_data.h"
#include "platform/scene/scene_object.h"

namespace kel {

namespace {

std::string FieldError(const char* field, const std::string& what) { return std::string(field) + ": " + what; }

// Measured from +z towards +x: (0, 0, 1) gives 0 and (1, 0, 0) gives 90 degrees.
float YawToward(const Vec3& v) { return std::atan2(v.x, v.z) * kRadToDeg; }

}  // namespace

// Stops at the first bad field in this order, so a second mistake shows up only once the first is
// corrected.
std::string NavSettings::Check() const {
  // The isfinite test is there for infinity, which v > 0 lets through; NaN would fail the
  // comparison anyway.
  auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
  if (!positive(cell_size)) return FieldError("cell_size", "must be a number above 0");
  if (!positive(cell_height)) return FieldError("cell_height", "must be a number above 0");
  if (!positive(agent_height)) return FieldError("agent_height", "must be a number above 0");
  if (!(std::isfinite(agent_radius) && agent_radius >= 0.0f)) return FieldError("agent_radius", "must be 0 or more");
  if (!(std::isfinite(agent_max_climb) && agent_max_climb >= 0.0f))
    return FieldError("agent_max_climb", "must be 0 or more");
  if (!(agent_max_slope >= 0.0f && agent_max_slope < 90.0f))
    return FieldError("agent_max_slope", "must be from 0 up to (not including) 90 degrees");
  if (region_min_size < 0) return FieldError("region_min_size", "must be 0 or more");
  if (region_merge_size < 0) return FieldError("region_merge_size", "must be 0 or more");
  if (!(std::isfinite(edge_max_len) && edge_max_len >= 0.0f)) return FieldError("edge_max_len", "must be 0 or more");
  if (!(std::isfinite(edge_max_error) && edge_max_error >= 0.0f))
    return FieldError("edge_max_error", "must be 0 or more");
  if (verts_per_poly < 3 || verts_per_poly > 6) return FieldError("verts_per_poly", "must be from 3 to 6");
  if (!(std::isfinite(detail_sample_dist) && detail_sample_dist >= 0.0f))
    return FieldError("detail_sample_dist", "must be 0 or more");
  if (!(std::isfinite(detail_sample_max_error) && detail_sample_max_error >= 0.0f))
    return FieldError("detail_sample_max_error", "must be 0 or more");
  if (max_agents < 1 || max_agents > 4096) return FieldError("max_agents", "must be from 1 to 4096");
  return {};
}

Navigation::Navigation(Scene& scene) : _scene(&scene) {}

// Agents may outlive the navigation, so their pointer back to it is cleared.
Navigation::~Navigation() {
  for (NavAgent* a : _agents) {
    a->_nav = nullptr;
    a->_index = -1;
  }
}

// The crowd is asked for too, because the queries take their filter from it.
bool Navigation::HasMesh() const { return _world && _world->crowd; }

size_t Navigation::TileCount() const {
  if (!HasMesh()) return 0;
  const dtNavMesh& mesh = *_world->mesh;
  size_t n = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    // getMaxTiles is the grid's capacity; a slot without a header holds no tile.
    if (tile && tile->header) ++n;
  }
  return n;
}

// The old world stays in place until the new one is complete, so MakeWorld can take over its mesh
// when the key is the same. On failure it is dropped, so HasMesh turns false rather than leaving a
// mesh of outdated geometry.
bool Navigation::Build() {
  _tried = true;
  for (NavAgent* a : _agents) a->_index = -1;  // placed again on the new mesh
  auto fresh = std::make_unique<NavWorld>();
  if (!MakeWorld(nullptr, *fresh, _error)) {
    _world.reset();
    _source = NavMeshSource::none;
    return false;
  }
  _world = std::move(fresh);
  _prepared.reset();
  // Lets a failure of a later Build be logged again by EnsureMesh.
  _reported = false;
  return true;
}

// The answer is remembered by the root's id, so asking again about the same root returns the first
// result even if its objects have changed since.
bool Navigation::CheckBuildable(const SceneObject& staged, std::string& error) {
  if (!(_checked_root == staged.Id())) {
    _checked_root = staged.Id();
    auto trial = std::make_unique<NavWorld>();
    _check_error.clear();
    // MakeWorld sets _source as it goes, but a trial does not change the current mesh, so the
    // value is put back afterwards.
    const NavMeshSource before = _source;
    if (MakeWorld(&staged, *trial, _check_error)) {
      _prepared = std::move(trial);  // the first build of the same geometry takes its mesh
    } else if (_check_error.empty()) {
      // An empty string stands for success below, so a failure without a message needs one.
      _check_error = "navigation: the mesh cannot be built";
    }
    _source = before;
  }
  error = _check_error;
  return error.empty();
}

// Characters other than ASCII letters, digits, '-' and '_' become '_': in folder "cache", a scene
// called "Ice Cave/2" gets "cache/Ice_Cave_2.navmesh". This also keeps a '/' in the name from
// leading to another folder. The name is cut to 100 characters first.
std::string Navigation::CacheFile() const {
  if (_cache_folder.empty()) return {};
  std::string name;
  for (const char c : _scene->Name().substr(0, 100)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    name += plain ? c : '_';
  }
  return _cache_folder + "/" + (name.empty() ? "level" : name) + ".navmesh";
}

bool Navigation::MakeWorld(const SceneObject* staged, NavWorld& out, std::string& error) {
  NavGeometry geometry;
  if (!GatherNavGeometry(*_scene, geometry, error, staged)) return false;
  // Taken over the settings as well as the geometry, so changing either one rules out the meshes
  // already made.
  const uint64_t key = geometry.Key(_settings);
  std::shared_ptr<dtNavMesh> mesh;
  if (_world && _world->key == key) {
    // Shared, not copied: the mesh lives on when the world it came from is replaced.
    mesh = _world->mesh;
    _source = NavMeshSource::kept;
  } else if (_prepared && _prepared->key == key) {
    mesh = _prepared->mesh;
    _source = NavMeshSource::kept;
  }
  const std::string file = CacheFile();
  if (!mesh && !file.empty()) {
    NavMeshData data;
    const NavMeshCache::Found found = NavMeshCache::Load(file, key, data);
    if (found == NavMeshCache::Found::mesh) mesh = OwnNavMesh(MakeNavMesh(data));
    // A missing, stale or otherwise versioned file is ordinary and gets no warning. A file that
    // passed its checks but was refused by the library counts as damaged.
    if (found == NavMeshCache::Found::damaged || (found == NavMeshCache::Found::mesh && !mesh)) {
      log::Warning("navigation: the mesh cache " + file + " is damaged; building the mesh again");
    }
    if (mesh) _source = NavMeshSource::cache;
  }
  if (!mesh) {
    NavMeshData data;
    if (!BuildNavMeshData(geometry, _settings, data, error)) return false;
    mesh = OwnNavMesh(MakeNavMesh(data));
    if (!mesh) {
      error = "navigation: building the mesh failed at the navigation mesh";
      return false;
    }
    _source = NavMeshSource::built;
    // Failing to write the file does not fail the build, and the warning comes once per
    // Navigation. `data` is still whole here because MakeNavMesh copied the tiles.
    if (!file.empty() && !NavMeshCache::Store(file, key, data) && !_cache_warned) {
      _cache_warned = true;
      log::Warning("navigation: cannot write the mesh cache " + file + "; the mesh is built at every start");
    }
  }
  return StartNavWorld(std::move(mesh), key, _settings, out, error);
}

bool Navigation::EnsureMesh() {
  // Build sets _tried even when it fails, so a level without a usable mesh is not built again
  // every frame; a direct call to Build tries again.
  if (!_tried) Build();
  if (HasMesh()) return true;
  if (!_reported) {
    _reported = true;
    log::Error(_error);
  }
  return false;
}

bool Navigation::SamplePosition(const Vec3& point, float max_distance, Vec3& out) {
  if (!EnsureMesh()) return false;
  const float ext[3] = {max_distance, max_distance, max_distance};
  dtPolyRef ref = 0;
  float nearest[3];
  const dtQueryFilter* filter = _world->crowd->getFilter(0);
  if (dtStatusFailed(_world->query->findNearestPoly(&point.x, ext, filter, &ref, nearest)) || !ref) return false;
  out = Vec3(nearest[0], nearest[1], nearest[2]);
  // The search covers a box, whose corners lie beyond max_distance. With 2, a mesh point 1.5 away
  // along both x and z is in the box but 2.12 away, so the result is false, though `out` has been
  // set.
  return glm::length(out - point) <= max_distance;
}

// Const for callers, yet it updates the walk remembered in the NavWorld. Build replaces that
// object, so references from an old mesh are not carried over.
NavReach Navigation::Reach(const Vec3& from, const Vec3& to) const {
  NavReach r;
  if (!HasMesh()) return r;
  const dtNavMesh& mesh = *_world->mesh;
  const dtNavMeshQuery& query = *_world->query;
  const dtQueryFilter* filter = _world->crowd->getFilter(0);
  dtPolyRef start = 0;
  dtPolyRef goal = 0;
  float nearest[3];
  query.findNearestPoly(&from.x, kNearestExtents, filter, &start, nearest);
  r.from_on_mesh = start != 0;
  query.findNearestPoly(&to.x, kNearestExtents, filter, &goal, nearest);
  r.to_on_mesh = goal != 0;
  if (goal) r.to_point = Vec3(nearest[0], nearest[1], nearest[2]);
  if (!start || !goal) return r;
  // A walk over the polygons' links from the start finds every polygon reachable from it; the
  // goal is reachable when the walk finds it. Unlike a path search this needs no node budget, so
  // a long way round is never cut short. The walk is kept for the next question from the same
  // start (a level check asks one for every block).
  const NavWorld& w = *_world;
  if (w.reach_start != start) {
    w.reach_start = start;
    w.reach_set.clear();
    // Needs no flag test, as findNearestPoly already applied the filter to the start.
    w.reach_set.insert(start);
    std::vector<dtPolyRef> open{start};
    while (!open.empty()) {
      const dtPolyRef ref = open.back();
      open.pop_back();
      const dtMeshTile* tile = nullptr;
      const dtPoly* poly = nullptr;
      if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly))) continue;
      for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next) {
        const dtPolyRef next = tile->links[i].ref;
        // Skipping polygons already in the set makes the walk end on loops and puts a polygon on
        // the stack at most once.
        if (!next || w.reach_set.count(next)) continue;
        const dtMeshTile* next_tile = nullptr;
        const dtPoly* next_poly = nullptr;
        if (dtStatusFailed(mesh.getTileAndPolyByRef(next, &next_tile, &next_poly))) continue;
        // The crowd's filter, as its path searches apply it.
        if (!(next_poly->flags & filter->getIncludeFlags()) || (next_poly->flags & filter->getExcludeFlags())) continue;
        w.reach_set.insert(next);
        open.push_back(next);
      }
    }
  }
  r.connected = w.reach_set.count(goal) > 0;
  return r;
}

// Adding an agent twice keeps one entry but clears its index, so it is placed anew.
void Navigation::Add(NavAgent& agent) {
  if (std::find(_agents.begin(), _agents.end(), &agent) == _agents.end()) _agents.push_back(&agent);
  agent._nav = this;
  agent._index = -1;
}

void Navigation::Remove(NavAgent& agent) {
  // Done while the index is still known; otherwise the crowd would go on simulating a slot with no
  // object.
  if (agent._index >= 0 && HasMesh()) _world->crowd->removeAgent(agent._index);
  agent._index = -1;
  std::erase(_agents, &agent);
}

void Navigation::PlaceAgents() {
  for (NavAgent* a : _agents) {
    if (a->_index < 0) Place(*a);
  }
}

bool Navigation::Place(NavAgent& agent) {
  if (!HasMesh()) return false;
  NavAgent* a = &agent;
  dtCrowd& crowd = *_world->crowd;
  const Vec3 pos = a->transform().Position();
  dtPolyRef ref = 0;
  float nearest[3];
  _world->query->findNearestPoly(&pos.x, kNearestExtents, crowd.getFilter(0), &ref, nearest);
  // The index stays -1, so PlaceAgents tries again next frame, while _warned keeps the log to one
  // message per agent, shared with the full crowd below.
  if (!ref) {
    if (!a->_warned) {
      a->_warned = true;
      log::Warning("NavAgent on \"" + a->Owner().Name() + "\" is not near the navigation mesh; it stays put");
    }
    return false;
  }
  dtCrowdAgentParams p{};
  p.radius = a->radius;
  p.height = a->height;
  p.maxAcceleration = a->acceleration;
  p.maxSpeed = a->speed;
  // Both ranges grow with the radius: 0.5 gives 6 and 15. The floor of 0.1 leaves an agent of
  // radius 0 with 1.2 and 3 instead of nothing.
  p.collisionQueryRange = std::max(a->radius, 0.1f) * 12.0f;
  p.pathOptimizationRange = std::max(a->radius, 0.1f) * 30.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.separationWeight = 2.0f;
  a->_index = crowd.addAgent(nearest, &p);
  if (a->_index < 0) {
    if (!a->_warned) {
      a->_warned = true;
      log::Warning("NavAgent on \"" + a->Owner().Name() + "\": more agents than the navigation section's max_agents");
    }
    return false;
  }
  // Recorded as our own write, so AfterTicks does not take the snap onto the mesh for a move by
  // someone else.
  a->_written = Vec3(nearest[0], nearest[1], nearest[2]);
  a->transform().SetPosition(a->_written);
  // A new crowd slot knows no target, so an agent that was walking before a rebuild is sent to its
  // destination again.
  if (a->_has_target) {
    const Vec3 d = a->_destination;
    a->_has_target = false;
    a->SetDestination(d);
  }
  return true;
}

// Works in two passes around crowd.update: the first brings the objects' changes into the crowd,
// the second copies the outcome back. A scene without agents returns before EnsureMesh and so
// causes no build.
void Navigation::AfterTicks(float dt) {
  if (_agents.empty() || !EnsureMesh()) return;
  PlaceAgents();
  dtCrowd& crowd = *_world->crowd;
  for (NavAgent* a : _agents) {
    if (a->_index < 0) continue;
    // Someone else placed the object: the agent goes with it.
    if (!Approximately(a->transform().Position(), a->_written)) a->Warp(a->transform().Position());
    // Tested again because Warp ran in between, and the index is about to be used to fetch the
    // crowd's agent.
    if (a->_index < 0) continue;
    dtCrowdAgent* ag = crowd.getEditableAgent(a->_index);
    // Speed, radius and the others can be changed while the agent walks; comparing first avoids an
    // update in frames without a change.
    if (ag->params.maxSpeed != a->speed || ag->params.radius != a->radius ||
        ag->params.maxAcceleration != a->acceleration || ag->params.height != a->height) {
      dtCrowdAgentParams p = ag->params;
      p.maxSpeed = a->speed;
      p.radius = a->radius;
      p.height = a->height;
      p.maxAcceleration = a->acceleration;
      crowd.updateAgentParameters(a->_index, &p);
    }
    // The floor of 0.01 lets an agent with a stopping distance of 0 arrive despite rounding.
    // _arrived then keeps the target from being reset every frame.
    if (a->_has_target && !a->_stopped && !a->_arrived &&
        a->RemainingDistance() <= std::max(a->stopping_distance, 0.01f)) {
      a->_arrived = true;
      crowd.resetMoveTarget(a->_index);
    }
  }
  crowd.update(dt, nullptr);
  for (NavAgent* a : _agents) {
    if (a->_index < 0) continue;
    const dtCrowdAgent* ag = crowd.getAgent(a->_index);
    const Vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
    Transform& t = a->transform();
    if (!Approximately(pos, a->_written)) t.SetPosition(pos);
    a->_written = pos;
    // Height is left out so that agents on a slope stay upright. Below a speed of 0.1 the
    // direction is too unsteady to turn by.
    const Vec3 flat(ag->vel[0], 0.0f, ag->vel[2]);
    if (a->update_rotation && glm::length(flat) > 0.1f) {
      const Quat want = FromEuler(Vec3(0.0f, YawToward(flat), 0.0f));
      const Quat have = t.Rotation();
      Quat delta = glm::normalize(glm::inverse(have) * want);
      // q and -q are the same rotation, and a positive w is the short way round: w = -0.5 would
      // read as 240 degrees, 0.5 as 120.
      if (delta.w < 0.0f) delta = -delta;
      // Rounding can push w slightly above 1, where acos gives NaN.
      const float angle = glm::degrees(2.0f * std::acos(std::min(1.0f, delta.w)));
      const float step = a->angular_speed * dt;
      // Turns by at most `step` degrees: with 360 per second and dt 0.02 the step is 7.2, so a
      // turn of 72 degrees covers a tenth this frame. The last bit snaps to the goal, which also
      // avoids dividing by an angle near 0.
      t.SetRotation(angle <= step || angle < 1e-3f ? want : glm::slerp(have, want, step / angle));
    }
  }
}

}  // namespace kel
