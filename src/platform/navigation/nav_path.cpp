// Navigation::FindPath: the corners of a walk over the mesh, for callers that steer something
// other than an agent along it (a scripted player's worker).

#include <DetourCommon.h>

#include "platform/navigation/detour_world.h"
#include "platform/navigation/navigation.h"

namespace kel {

namespace {

// Sizes the stack buffers of FindPath; a route through more polygons than this is cut short and so
// reported as no path.
constexpr int kMaxPathPolys = 512;

}  // namespace

bool Navigation::FindPath(const Vec3& from, const Vec3& to, float reach, std::vector<Vec3>& corners) const {
  corners.clear();
  if (!HasMesh()) return false;
  const dtNavMeshQuery& query = *_world->query;
  const dtQueryFilter* filter = _world->crowd->getFilter(0);
  const float extents[3] = {reach, kNearestExtents[1], reach};
  dtPolyRef start = 0;
  dtPolyRef goal = 0;
  float start_at[3];
  float goal_at[3];
  query.findNearestPoly(&from.x, extents, filter, &start, start_at);
  query.findNearestPoly(&to.x, extents, filter, &goal, goal_at);
  // The searches leave a reference at 0 when no polygon lies in the box, so their status need not
  // be looked at.
  if (!start || !goal) return false;
  dtPolyRef polys[kMaxPathPolys];
  int count = 0;
  // findPath also succeeds with a partial route to the polygon closest to the goal. Comparing the
  // last polygon with the goal tells that apart from a complete one.
  if (dtStatusFailed(query.findPath(start, goal, start_at, goal_at, filter, polys, &count, kMaxPathPolys)) ||
      count == 0 || polys[count - 1] != goal)
    return false;
  float points[kMaxPathPolys * 3];
  int made = 0;
  if (dtStatusFailed(query.findStraightPath(start_at, goal_at, polys, count, points, nullptr, nullptr, &made,
                                            kMaxPathPolys)))
    return false;
  // Point 0 is the snapped start, so copying begins at 1.
  for (int i = 1; i < made; ++i) corners.emplace_back(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
  // When start and goal snap to the same spot there is a single point, and the caller still gets
  // one corner.
  if (corners.empty()) corners.emplace_back(goal_at[0], goal_at[1], goal_at[2]);
  return true;
}

}  // namespace kel
