#pragma once
// Inside the navigation folder only: a built navigation mesh as the navigation library's tile
// data, which the mesh is made from, the mesh cache stores, and the build makes from geometry.
//
// A level whose voxel grid is at most kMaxSingleTileCells cells each way is one tile, built as
// such a level always was; a larger one is a grid of tiles of kTileCells cells, each built from
// the triangles that reach it (plus a border), so the build's time and memory grow with the
// level's area and every tile stays within the library's limits.

#include <DetourNavMesh.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kel {

struct NavGeometry;
struct NavSettings;

/// Largest grid, in cells each way, that is built as one tile.
inline constexpr int kMaxSingleTileCells = 512;
/// Side of a tile, in cells, in a tiled mesh.
inline constexpr int kTileCells = 256;

/// A mesh's tiles as the library lays them out, with the grid they sit in.
struct NavMeshData {
  /// False for a mesh of one tile (made from it alone), true for a grid of tiles.
  bool tiled = false;
  /// The tile grid's placement and capacity (tiled meshes only).
  dtNavMeshParams params{};
  /// Each tile's data, as the library lays it out.
  std::vector<std::vector<unsigned char>> tiles;
};

/// Builds the mesh data from `geometry` with `settings`; false with `error` set when it cannot.
bool BuildNavMeshData(const NavGeometry& geometry, const NavSettings& settings, NavMeshData& out, std::string& error);

/// True when `size` bytes at `data` are one tile's data whose counts and indices all agree, so
/// that the library may read it (it trusts what it is given).
bool NavTileDataValid(const unsigned char* data, size_t size);

/// A mesh made from `data` (each tile copied), or null when the library refuses it.
dtNavMesh* MakeNavMesh(const NavMeshData& data);

}  // namespace kel
