// The navigation mesh's build: marked geometry through the voxel pipeline into the navigation
// library's tile data, as one tile or as a grid of tiles (nav_mesh_data.h).

#include <Recast.h>

#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/content/load_limits.h"
#include "platform/navigation/detour_world.h"
#include "platform/navigation/nav_geometry.h"
#include "platform/navigation/nav_mesh_data.h"

namespace kel {

namespace {

// Turns gathered triangles and obstacle footprints into Detour tile data by running the Recast
// pipeline. BuildNavMeshData checks the grid size, marks the ground by slope once, and tries a
// small level as a single tile. A grid too large for that, or one whose single tile has too many
// vertices, goes to BuildTiled, which sorts the triangles into tiles and runs the same BuildTile
// on each. BuildTile sets the error text itself only when a pipeline step fails; for an empty or
// overfull tile it reports the result and leaves the reaction to its caller.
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
// The deleter has no general definition, so a Recast type without its own specialization above
// cannot be destroyed through this pointer and does not compile.
template <class T>
using RcPtr = std::unique_ptr<T, RcDeleter<T>>;

/// What became of one tile.
enum class TileResult { made, empty, too_many_vertices, failed };

/// The triangles (with their areas) and footprints one tile is built from.
struct TileInput {
  // All pointers here are borrowed and must outlive the BuildTile call. The vertices are the whole
  // level's even for one tile, because the triangle indices are never renumbered.
  const float* verts;
  int nverts;
  const int* tris;
  // One entry per triangle, in the order of `tris`; obstacles' triangles carry RC_NULL_AREA.
  const unsigned char* areas;
  int ntris;
  std::vector<const NavFootprint*> footprints;
};

// Converts world units to cells, rounding against the agent: height and radius up, climb down.
// With cells of 0.3 by 0.3, a height of 2.0 becomes 7 cells, a radius of 0.5 becomes 2 and a climb
// of 0.5 becomes 1. Bounds, grid size and border stay zero for the callers to fill in.
rcConfig BaseConfig(const NavSettings& s) {
  rcConfig cfg{};
  cfg.cs = s.cell_size;
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = s.agent_max_slope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edge_max_len / cfg.cs);
  cfg.maxSimplificationError = s.edge_max_error;
  // The settings give the side of a square in cells, Recast wants its area: 8 becomes 64.
  cfg.minRegionArea = s.region_min_size * s.region_min_size;
  cfg.mergeRegionArea = s.region_merge_size * s.region_merge_size;
  cfg.maxVertsPerPoly = s.verts_per_poly;
  // Zero turns off the extra height samples of the detail mesh; any other distance is given in
  // cells and scaled to world units.
  cfg.detailSampleDist = s.detail_sample_dist < 0.9f ? 0.0f : cfg.cs * s.detail_sample_dist;
  cfg.detailSampleMaxError = cfg.ch * s.detail_sample_max_error;
  return cfg;
}

/// The voxel pipeline over one grid (`cfg`: its bounds, size and border) into tile data.
TileResult BuildTile(const rcConfig& cfg, const TileInput& in, const NavSettings& s, int tx, int ty,
                     std::vector<unsigned char>& out, std::string& error) {
  // False switches off Recast's log and timers, so a failure is reported through `error` alone.
  rcContext ctx(false);
  RcPtr<rcHeightfield> hf(rcAllocHeightfield());
  RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  RcPtr<rcContourSet> cset(rcAllocContourSet());
  RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  auto fail = [&](const char* step) {
    error = std::string("navigation: building the mesh failed at ") + step;
    return TileResult::failed;
  };
  if (!hf || !chf || !cset || !pmesh || !dmesh) return fail("allocation");
  if (!rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("the height field");
  if (!rcRasterizeTriangles(&ctx, in.verts, in.nverts, in.tris, in.areas, in.ntris, *hf, cfg.walkableClimb))
    return fail("rasterizing");
  // This filter can turn unwalkable spans walkable where they are low enough to step on, so the
  // ledge and headroom filters must run after it to judge those spans too.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return fail("the compact height field");
  // Nothing below reads the solid height field, so its memory goes back before the later steps
  // allocate theirs.
  hf.reset();
  // Obstacles take out every span inside their footprint (closed shapes are not filled otherwise).
  for (const NavFootprint* f : in.footprints) {
    // Nine floats are three corners; a hull with fewer encloses no area.
    if (f->hull.size() < 9) continue;
    // The band starts one climb below the obstacle, which also takes out ground lying slightly
    // under its base.
    rcMarkConvexPolyArea(&ctx, f->hull.data(), static_cast<int>(f->hull.size() / 3), f->ymin - s.agent_max_climb,
                         f->ymax, RC_NULL_AREA, *chf);
  }
  // Eroding after the footprints are cut out keeps the agent's radius clear around obstacles as
  // well as around walls and ledges.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding by the agent radius");
  // The regions grow from this distance field, so it must be built first and after the last change
  // to the areas.
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("the distance field");
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");
  if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return fail("contours");
  if (cset->nconts == 0 && cfg.borderSize > 0) return TileResult::empty;  // a tile with nothing walkable
  if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygons");
  if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("the detail mesh");
  // Detour refuses to create data without polygons, so an empty result has to leave here or it
  // would count as a failure.
  if (pmesh->npolys == 0) return TileResult::empty;
  // The library's polygons index their vertices with 16 bits.
  if (pmesh->nverts >= 0xffff) return TileResult::too_many_vertices;
  // A polygon with no flags never passes Detour's standard query filter, so only walkable areas
  // can be searched.
  for (int i = 0; i < pmesh->npolys; ++i) {
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kPolyWalk : 0;
  }

  // The parameters only point into `pmesh` and `dmesh`; both must stay alive until
  // dtCreateNavMeshData has packed them.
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
  // These three are in world units, unlike the cell counts of the same name in `cfg`.
  params.walkableHeight = s.agent_height;
  params.walkableRadius = s.agent_radius;
  params.walkableClimb = s.agent_max_climb;
  params.tileX = tx;
  params.tileY = ty;
  // The bounds come from the polygon mesh because Recast has already taken the border off them;
  // those in `cfg` still include it.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int data_size = 0;
  if (!dtCreateNavMeshData(&params, &data, &data_size)) return fail("the navigation data");
  // Detour allocated the buffer, so it is copied into the vector and given back with dtFree.
  out.assign(data, data + data_size);
  dtFree(data);
  return TileResult::made;
}

// Returns false in every case, so a caller can set the error and leave in one statement.
bool NoRoom(const NavSettings& s, std::string& error) {
  error = "navigation: the walkable geometry leaves no room for an agent of radius " + std::to_string(s.agent_radius) +
          " and height " + std::to_string(s.agent_height);
  return false;
}

/// The level cut into tiles of kTileCells cells; `cfg` holds the whole grid.
bool BuildTiled(const NavGeometry& g, const std::vector<unsigned char>& areas, const NavSettings& s,
                const rcConfig& whole, NavMeshData& out, std::string& error) {
  // Rounds up: a grid of kTileCells + 1 cells takes two tiles.
  const int tiles_x = (whole.width + kTileCells - 1) / kTileCells;
  const int tiles_z = (whole.height + kTileCells - 1) / kTileCells;
  // The bits needed to number every tile: 5 by 3 tiles are 15, which takes 4 bits, and a single
  // tile takes 0.
  const int tile_bits = static_cast<int>(std::ceil(std::log2(static_cast<double>(tiles_x) * tiles_z)));
  if (tile_bits > 12) {
    error = "navigation: the walkable area needs " + std::to_string(tiles_x * tiles_z) +
            " tiles, more than the limit of 4096 (use a larger cell_size)";
    return false;
  }
  rcConfig cfg = whole;
  cfg.tileSize = kTileCells;
  // The border is wider than the erosion, so the false edge where a tile's grid is cut off erodes
  // only border cells. A radius of 2 cells gives a border of 5.
  cfg.borderSize = cfg.walkableRadius + 3;
  const float tile_size = static_cast<float>(kTileCells) * cfg.cs;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;

  // Each triangle and footprint goes to every tile its box (grown by the border) reaches.
  auto tile_of = [&](double at, double origin, int count) {
    // Clamped while still a double, so a huge value never reaches the cast to int. With 3 tiles,
    // -1 gives 0, 1 gives 1 and 7 gives 2.
    const double t = std::floor((at - origin) / tile_size);
    return t >= static_cast<double>(count - 1) ? count - 1 : t > 0.0 ? static_cast<int>(t) : 0;
  };
  // Both ends are inclusive. With tiles 10 wide, a border of 1 and origin 0, a triangle from 9.5
  // to 12 reaches from 8.5 to 13 and so belongs to tiles 0 and 1.
  auto range = [&](float lo, float hi, float origin, int count, int& first, int& last) {
    first = tile_of(static_cast<double>(lo) - border, origin, count);
    last = tile_of(static_cast<double>(hi) + border, origin, count);
  };
  std::vector<std::vector<int>> tile_tris(static_cast<size_t>(tiles_x * tiles_z));
  const int ntris = static_cast<int>(g.tris.size() / 3);
  for (int t = 0; t < ntris; ++t) {
    float x0 = INFINITY, x1 = -INFINITY, z0 = INFINITY, z1 = -INFINITY;
    for (int k = 0; k < 3; ++k) {
      const float* v = &g.verts[3 * static_cast<size_t>(g.tris[3 * static_cast<size_t>(t) + k])];
      x0 = std::min(x0, v[0]);
      x1 = std::max(x1, v[0]);
      z0 = std::min(z0, v[2]);
      z1 = std::max(z1, v[2]);
    }
    int ax, bx, az, bz;
    range(x0, x1, whole.bmin[0], tiles_x, ax, bx);
    range(z0, z1, whole.bmin[2], tiles_z, az, bz);
    for (int z = az; z <= bz; ++z) {
      for (int x = ax; x <= bx; ++x) tile_tris[static_cast<size_t>(z * tiles_x + x)].push_back(t);
    }
  }
  // Indexed like `tile_tris`, row by row; the pointers lead into `g.footprints`, which must not
  // change during the build.
  std::vector<std::vector<const NavFootprint*>> tile_feet(tile_tris.size());
  for (const NavFootprint& f : g.footprints) {
    float x0 = INFINITY, x1 = -INFINITY, z0 = INFINITY, z1 = -INFINITY;
    for (size_t k = 0; k + 2 < f.hull.size(); k += 3) {
      x0 = std::min(x0, f.hull[k]);
      x1 = std::max(x1, f.hull[k]);
      z0 = std::min(z0, f.hull[k + 2]);
      z1 = std::max(z1, f.hull[k + 2]);
    }
    // A footprint without corners still has its infinite starting bounds here and belongs to no
    // tile.
    if (!(x0 <= x1)) continue;
    int ax, bx, az, bz;
    range(x0, x1, whole.bmin[0], tiles_x, ax, bx);
    range(z0, z1, whole.bmin[2], tiles_z, az, bz);
    for (int z = az; z <= bz; ++z) {
      for (int x = ax; x <= bx; ++x) tile_feet[static_cast<size_t>(z * tiles_x + x)].push_back(&f);
    }
  }

  // From here on a failure can leave some tiles in `out`, so its content counts only when the
  // result is true.
  out = NavMeshData{};
  out.tiled = true;
  rcVcopy(out.params.orig, whole.bmin);
  out.params.tileWidth = tile_size;
  out.params.tileHeight = tile_size;
  out.params.maxTiles = 1 << tile_bits;
  // Tile and polygon numbers share 22 bits; in a 32-bit Detour reference the other 10 are the
  // salt. 15 tiles use 4 bits, leaving room for 16 tiles of 262144 polygons; the full 12 bits
  // leave 1024 polygons a tile.
  out.params.maxPolys = 1 << (22 - tile_bits);
  std::vector<int> tris;
  std::vector<unsigned char> tile_areas;
  for (int z = 0; z < tiles_z; ++z) {
    for (int x = 0; x < tiles_x; ++x) {
      const size_t index = static_cast<size_t>(z * tiles_x + x);
      // Footprints only take floor away, so a tile without triangles has nothing to build.
      if (tile_tris[index].empty()) continue;
      tris.clear();
      tile_areas.clear();
      for (const int t : tile_tris[index]) {
        tris.insert(tris.end(), g.tris.begin() + 3 * t, g.tris.begin() + 3 * t + 3);
        tile_areas.push_back(areas[static_cast<size_t>(t)]);
      }
      // The tile's cells and its border; a tile at the level's far edge stops at that edge
      // (beyond it there is nothing to build, and a narrow street fills a fraction of a tile).
      const int cells_x = std::min(kTileCells, whole.width - x * kTileCells);
      const int cells_z = std::min(kTileCells, whole.height - z * kTileCells);
      // The border is added on both sides: a last tile with 10 cells left and a border of 5 gets a
      // grid 20 wide.
      cfg.width = cells_x + 2 * cfg.borderSize;
      cfg.height = cells_z + 2 * cfg.borderSize;
      // The origin moves back by the border so that the inner cells line up with the tile. The
      // height bounds stay those of the whole level.
      cfg.bmin[0] = whole.bmin[0] + static_cast<float>(x) * tile_size - border;
      cfg.bmin[2] = whole.bmin[2] + static_cast<float>(z) * tile_size - border;
      cfg.bmax[0] = cfg.bmin[0] + static_cast<float>(cfg.width) * cfg.cs;
      cfg.bmax[2] = cfg.bmin[2] + static_cast<float>(cfg.height) * cfg.cs;
      // Each tile is visited once, so its footprint list can be moved out.
      const TileInput in{g.verts.data(), static_cast<int>(g.verts.size() / 3), tris.data(), tile_areas.data(),
                         static_cast<int>(tile_areas.size()), std::move(tile_feet[index])};
      std::vector<unsigned char> data;
      switch (BuildTile(cfg, in, s, x, z, data, error)) {
        case TileResult::made: {
          const auto* header = reinterpret_cast<const dtMeshHeader*>(data.data());
          // Polygon numbers above this limit would not fit the bits left for them in a reference.
          if (header->polyCount > out.params.maxPolys) {
            error = "navigation: a tile of the mesh has more polygons than the limit of " +
                    std::to_string(out.params.maxPolys) + " (use a larger cell_size)";
            return false;
          }
          out.tiles.push_back(std::move(data));
          break;
        }
        // Normal for single tiles; only a level where no tile has a polygon is refused, after the
        // loop.
        case TileResult::empty: break;
        case TileResult::too_many_vertices:
          error = "navigation: a tile of the mesh has more vertices than the limit of 65534 (use a larger cell_size)";
          return false;
        case TileResult::failed: return false;
      }
    }
  }
  if (out.tiles.empty()) return NoRoom(s, error);
  return true;
}

}  // namespace

// Expects at least one vertex and the ground triangles ahead of the obstacles', as
// GatherNavGeometry leaves them when it succeeds.
bool BuildNavMeshData(const NavGeometry& g, const NavSettings& s, NavMeshData& out, std::string& error) {
  const int nverts = static_cast<int>(g.verts.size() / 3);
  const int ntris = static_cast<int>(g.tris.size() / 3);
  rcConfig cfg = BaseConfig(s);
  rcCalcBounds(g.verts.data(), nverts, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agent_height;
  // The grid's size in doubles first: a tiny cell would overflow Recast's int, a huge one (or a
  // walkable area of no width) would leave no cell at all.
  const double cells_x = (static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs + 0.5;
  // Adding 0.5 matches the rounding in rcCalcGridSize: a width of 0.4 cells gives 0.9 and is
  // refused, 40 cells give 40.5 and become 40.
  const double cells_z = (static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs + 0.5;
  // Written as a negation so that a size that is not a number is refused too.
  if (!(cells_x >= 1.0 && cells_z >= 1.0)) {
    error = "navigation: the walkable area (" + NavNumber(cfg.bmax[0] - cfg.bmin[0]) + " x " +
            NavNumber(cfg.bmax[2] - cfg.bmin[2]) + ") is narrower than one cell of cell_size " + NavNumber(s.cell_size);
    return false;
  }
  if (cells_x * cells_z > static_cast<double>(limits::kMaxNavGridCells)) {
    error = "navigation: the walkable area is too large for cell_size " + NavNumber(s.cell_size) + " (" +
            std::to_string(static_cast<int64_t>(cells_x)) + " x " + std::to_string(static_cast<int64_t>(cells_z)) +
            " cells, more than the limit of " + std::to_string(limits::kMaxNavGridCells) + ")";
    return false;
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  // Areas by slope for the ground; obstacles' triangles are never walkable.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
  rcContext ctx(false);
  // Only the leading `walkable_tris` triangles are passed, and those too steep keep RC_NULL_AREA.
  // The tiled build reuses the same areas.
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nverts, g.tris.data(),
                          static_cast<int>(g.walkable_tris), areas.data());
  // The border is still zero here, so the one tile covers exactly the level's bounds.
  if (cfg.width <= kMaxSingleTileCells && cfg.height <= kMaxSingleTileCells) {
    TileInput whole{g.verts.data(), nverts, g.tris.data(), areas.data(), ntris, {}};
    for (const NavFootprint& f : g.footprints) whole.footprints.push_back(&f);
    std::vector<unsigned char> data;
    switch (BuildTile(cfg, whole, s, 0, 0, data, error)) {
      case TileResult::made:
        out = NavMeshData{};
        out.tiles.push_back(std::move(data));
        return true;
      case TileResult::empty: return NoRoom(s, error);
      case TileResult::too_many_vertices: break;  // too detailed for one tile: in tiles, then
      case TileResult::failed: return false;
    }
  }
  return BuildTiled(g, areas, s, cfg, out, error);
}

}  // namespace kel
