// A navigation world on a mesh: its query and its crowd, set up as the agents need them.

#include <algorithm>
#include <utility>

#include "platform/navigation/detour_world.h"

namespace kel {

std::shared_ptr<dtNavMesh> OwnNavMesh(dtNavMesh* mesh) {
  return std::shared_ptr<dtNavMesh>(mesh, [](dtNavMesh* m) { dtFreeNavMesh(m); });
}

bool StartNavWorld(std::shared_ptr<dtNavMesh> mesh, uint64_t key, const NavSettings& s, NavWorld& out,
                   std::string& error) {
  auto fail = [&](const char* step) {
    error = std::string("navigation: building the mesh failed at ") + step;
    return false;
  };
  NavWorld fresh;
  fresh.mesh = std::move(mesh);
  fresh.key = key;
  if (!fresh.mesh) return fail("the navigation mesh");
  fresh.query = dtAllocNavMeshQuery();
  if (!fresh.query || dtStatusFailed(fresh.query->init(fresh.mesh.get(), 4096))) return fail("the mesh query");
  fresh.max_agent_radius = std::max(2.0f, 4.0f * s.agent_radius);
  fresh.crowd = dtAllocCrowd();
  if (!fresh.crowd || !fresh.crowd->init(std::max(1, s.max_agents), fresh.max_agent_radius, fresh.mesh.get()))
    return fail("the crowd");
  // Avoidance sampling of medium quality: about half the default's cost, smooth enough for bots.
  dtObstacleAvoidanceParams avoid = *fresh.crowd->getObstacleAvoidanceParams(0);
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 2;
  fresh.crowd->setObstacleAvoidanceParams(0, &avoid);
  std::swap(out.mesh, fresh.mesh);
  std::swap(out.query, fresh.query);
  std::swap(out.crowd, fresh.crowd);
  out.max_agent_radius = fresh.max_agent_radius;
  out.key = key;
  out.reach_start = 0;
  out.reach_set.clear();
  error.clear();
  return true;
}

}  // namespace kel
