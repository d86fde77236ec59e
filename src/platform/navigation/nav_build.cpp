#include <Recast.h>

#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/content/load_limits.h"
#include "platform/navigation/detour_world.h"
#include "platform/navigation/nav_obstacle.h"
#include "platform/navigation/nav_walkable.h"
#include "platform/physics/box_collider.h"
#include "platform/mesh/mesh.h"
#include "platform/scene/scene.h"

namespace kel {

namespace {

struct Geometry {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  size_t walkable_tris = 0;
};

/// The footprint of an obstacle: the convex hull of its vertices seen from above, and its heights.
struct Footprint {
  std::vector<float> hull;  // x, y, z per corner
  float ymin = 0.0f;
  float ymax = 0.0f;
};

Footprint HullOf(const float* verts, size_t count) {
  std::vector<Vec2> p;
  Footprint f;
  f.ymin = f.ymax = verts[1];
  for (size_t i = 0; i < count; ++i) {
    p.emplace_back(verts[3 * i], verts[3 * i + 2]);
    f.ymin = std::min(f.ymin, verts[3 * i + 1]);
    f.ymax = std::max(f.ymax, verts[3 * i + 1]);
  }
  std::sort(p.begin(), p.end(), [](const Vec2& a, const Vec2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<Vec2> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0.0f) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0.0f) --k;
    h[k++] = p[i];
  }
  if (k > 1) --k;  // the last point repeats the first
  for (size_t i = 0; i < k; ++i) f.hull.insert(f.hull.end(), {h[i].x, f.ymin, h[i].y});
  return f;
}

/// Appends the object's mesh (or box collider) in world coordinates; false when it has neither.
bool AddObject(const SceneObject& o, bool walkable, Geometry& g) {
  std::shared_ptr<Mesh> box;
  const Mesh* mesh = nullptr;
  glm::mat4 m = o.transform().LocalToWorld();
  if (auto* holder = o.GetComponent<MeshHolder>()) mesh = holder->SharedMesh().get();
  if (!mesh || mesh->Triangles().empty()) {
    if (auto* collider = o.GetComponent<BoxCollider>()) {
      box = Mesh::Box(collider->size);
      mesh = box.get();
      m = m * glm::translate(glm::mat4(1.0f), collider->center);
    }
  }
  if (!mesh || mesh->Triangles().empty()) return false;
  const int base = static_cast<int>(g.verts.size() / 3);
  for (const Vec3& v : mesh->Vertices()) {
    const glm::vec4 w = m * glm::vec4(v, 1.0f);
    g.verts.insert(g.verts.end(), {w.x, w.y, w.z});
  }
  const auto count = static_cast<int>(mesh->Vertices().size());
  const auto& t = mesh->Triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    if (t[i] < 0 || t[i] >= count || t[i + 1] < 0 || t[i + 1] >= count || t[i + 2] < 0 || t[i + 2] >= count) continue;
    g.tris.insert(g.tris.end(), {base + t[i], base + t[i + 1], base + t[i + 2]});
    g.areas.push_back(RC_NULL_AREA);
    if (walkable) ++g.walkable_tris;
  }
  return true;
}

template <class T>
struct RcDeleter;
template <>
struct RcDeleter<rcHeightfield> {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
template <>
struct RcDeleter<rcCompactHeightfield> {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
template <>
struct RcDeleter<rcContourSet> {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
template <>
struct RcDeleter<rcPolyMesh> {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
template <>
struct RcDeleter<rcPolyMeshDetail> {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RcDeleter<T>>;

}  // namespace

// A number as a level designer writes it (0.2, 1e+30), not std::to_string's six decimals.
std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// Components below `staged` whose objects will be shown when it begins: every object between them
// and `staged` is active.
template <class T>
void FindStaged(const SceneObject& staged, std::vector<T*>& out) {
  std::vector<T*> all;
  staged.GetComponentsInChildren<T>(all, true);
  for (T* c : all) {
    bool shown = true;
    for (const SceneObject* o = &c->Owner(); o != nullptr && o != &staged && shown; o = o->Parent()) {
      shown = o->ActiveSelf();
    }
    if (shown) out.push_back(c);
  }
}

bool BuildNavWorld(Scene& scene, const NavSettings& s, NavWorld& out, std::string& error, const SceneObject* staged) {
  // Walkable triangles first (their areas are marked by slope), then the obstacles'.
  Geometry g;
  std::vector<NavWalkable*> walkables;
  std::vector<NavObstacle*> obstacles;
  if (staged != nullptr) {
    FindStaged(*staged, walkables);
    FindStaged(*staged, obstacles);
  } else {
    scene.FindAll(walkables);
    scene.FindAll(obstacles);
  }
  for (NavWalkable* w : walkables) {
    if (w->Enabled()) AddObject(w->Owner(), true, g);
  }
  const size_t walk_tris = g.tris.size() / 3;
  std::vector<Footprint> footprints;
  for (NavObstacle* o : obstacles) {
    const size_t first = g.verts.size();
    if (o->Enabled() && AddObject(o->Owner(), false, g)) {
      footprints.push_back(HullOf(g.verts.data() + first, (g.verts.size() - first) / 3));
    }
  }
  if (walk_tris == 0) {
    error =
        "navigation: the level has no walkable geometry (mark the ground with a NavWalkable on an object with a "
        "MeshHolder or a BoxCollider); navigation agents stay where they are";
    return false;
  }

  rcContext ctx(false);
  const int nverts = static_cast<int>(g.verts.size() / 3);
  const int ntris = static_cast<int>(g.tris.size() / 3);
  rcConfig cfg{};
  cfg.cs = s.cell_size;
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = s.agent_max_slope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edge_max_len / cfg.cs);
  cfg.maxSimplificationError = s.edge_max_error;
  cfg.minRegionArea = s.region_min_size * s.region_min_size;
  cfg.mergeRegionArea = s.region_merge_size * s.region_merge_size;
  cfg.maxVertsPerPoly = s.verts_per_poly;
  cfg.detailSampleDist = s.detail_sample_dist < 0.9f ? 0.0f : cfg.cs * s.detail_sample_dist;
  cfg.detailSampleMaxError = cfg.ch * s.detail_sample_max_error;
  rcCalcBounds(g.verts.data(), nverts, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agent_height;
  // The grid's size in doubles first: a tiny cell would overflow Recast's int, a huge one (or a
  // walkable area of no width) would leave no cell at all.
  const double cells_x = (static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs + 0.5;
  const double cells_z = (static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs + 0.5;
  if (!(cells_x >= 1.0 && cells_z >= 1.0)) {
    error = "navigation: the walkable area (" + Num(cfg.bmax[0] - cfg.bmin[0]) + " x " +
            Num(cfg.bmax[2] - cfg.bmin[2]) + ") is narrower than one cell of cell_size " + Num(s.cell_size);
    return false;
  }
  if (cells_x * cells_z > static_cast<double>(limits::kMaxNavGridCells)) {
    error = "navigation: the walkable area is too large for cell_size " + Num(s.cell_size) + " (" +
            std::to_string(static_cast<int64_t>(cells_x)) + " x " + std::to_string(static_cast<int64_t>(cells_z)) +
            " cells, more than the limit of " + std::to_string(limits::kMaxNavGridCells) + ")";
    return false;
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  RcPtr<rcHeightfield> hf(rcAllocHeightfield());
  RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  RcPtr<rcContourSet> cset(rcAllocContourSet());
  RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  auto fail = [&](const char* step) {
    error = std::string("navigation: building the mesh failed at ") + step;
    return false;
  };
  if (!hf || !chf || !cset || !pmesh || !dmesh) return fail("allocation");
  if (!rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("the height field");
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nverts, g.tris.data(),
                          static_cast<int>(walk_tris), g.areas.data());
  if (!rcRasterizeTriangles(&ctx, g.verts.data(), nverts, g.tris.data(), g.areas.data(), ntris, *hf, cfg.walkableClimb))
    return fail("rasterizing");
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return fail("the compact height field");
  // Obstacles take out every span inside their footprint (closed shapes are not filled otherwise).
  for (const Footprint& f : footprints) {
    if (f.hull.size() < 9) continue;
    rcMarkConvexPolyArea(&ctx, f.hull.data(), static_cast<int>(f.hull.size() / 3), f.ymin - s.agent_max_climb,
                         f.ymax, RC_NULL_AREA, *chf);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding by the agent radius");
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("the distance field");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");
  if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return fail("contours");
  if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygons");
  if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("the detail mesh");
  if (pmesh->npolys == 0) {
    error = "navigation: the walkable geometry leaves no room for an agent of radius " +
            std::to_string(s.agent_radius) + " and height " + std::to_string(s.agent_height);
    return false;
  }
  for (int i = 0; i < pmesh->npolys; ++i) {
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kPolyWalk : 0;
  }

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agent_height;
  params.walkableRadius = s.agent_radius;
  params.walkableClimb = s.agent_max_climb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int data_size = 0;
  if (!dtCreateNavMeshData(&params, &data, &data_size)) return fail("the navigation data");

  NavWorld fresh;
  fresh.mesh = dtAllocNavMesh();
  if (!fresh.mesh || dtStatusFailed(fresh.mesh->init(data, data_size, DT_TILE_FREE_DATA))) {
    if (!fresh.mesh) dtFree(data);
    return fail("the navigation mesh");
  }
  fresh.query = dtAllocNavMeshQuery();
  if (!fresh.query || dtStatusFailed(fresh.query->init(fresh.mesh, 4096))) return fail("the mesh query");
  fresh.max_agent_radius = std::max(2.0f, 4.0f * s.agent_radius);
  fresh.crowd = dtAllocCrowd();
  if (!fresh.crowd || !fresh.crowd->init(std::max(1, s.max_agents), fresh.max_agent_radius, fresh.mesh))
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
  error.clear();
  return true;
}

}  // namespace kel
