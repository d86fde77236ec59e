/*
 * Checks navigation tiles byte by byte and makes a dtNavMesh from them. NavTileDataValid works in
 * two stages: the header's counts must add up to the exact size, and only then are the sections
 * found by offset and their indices checked. MakeNavMesh does not repeat those checks, so data
 * from a file has to pass NavTileDataValid first, as NavMeshCache::Load makes sure. Each tile is
 * copied into memory the library allocates, and the mesh frees it later.
 */
#include "platform/navigation/nav_mesh_data.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <cstring>

namespace kel {

namespace {

/// A copy of `bytes` that the navigation library may own (and free).
unsigned char* LibraryCopy(const std::vector<unsigned char>& bytes) {
  // Has to come from dtAlloc, because a mesh given DT_TILE_FREE_DATA releases the block with
  // dtFree. Null when the allocation fails.
  auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
  if (copy) std::memcpy(copy, bytes.data(), bytes.size());
  return copy;
}

template <class T>
const T* At(const unsigned char* data, size_t offset) {
  return reinterpret_cast<const T*>(data + offset);
}

}  // namespace

bool NavTileDataValid(const unsigned char* data, size_t size) {
  if (data == nullptr || size < sizeof(dtMeshHeader)) return false;
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  // Keeps the int products below from overflowing: a 32-byte dtPoly times 2^24 is 2^29, well under
  // 2^31.
  constexpr int kMaxCount = 1 << 24;
  for (const int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                      h.detailTriCount, h.bvNodeCount, h.offMeshConCount}) {
    if (n < 0 || n > kMaxCount) return false;
  }
  // The library ends its free list at links[maxLinkCount - 1], so there must be a link. One detail
  // entry per polygon lets the loop below use the same index for both, and without off-mesh
  // connections the layout has no section for them.
  if (h.polyCount < 1 || h.maxLinkCount < 1 || h.detailMeshCount != h.polyCount || h.offMeshConCount != 0 ||
      h.offMeshBase != h.polyCount)
    return false;
  // The layout the library gives the data (dtNavMesh::addTile), which must be all of it.
  const size_t header = static_cast<size_t>(dtAlign4(sizeof(dtMeshHeader)));
  const size_t verts = static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(float) * 3) * h.vertCount));
  const size_t polys = static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtPoly)) * h.polyCount));
  const size_t links = static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtLink)) * h.maxLinkCount));
  const size_t details = static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * h.detailMeshCount));
  const size_t detail_verts = static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(float) * 3) * h.detailVertCount));
  const size_t detail_tris = static_cast<size_t>(dtAlign4(4 * h.detailTriCount));
  const size_t nodes = static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtBVNode)) * h.bvNodeCount));
  if (header + verts + polys + links + details + detail_verts + detail_tris + nodes != size) return false;

  const size_t polys_at = header + verts;
  const size_t details_at = polys_at + polys + links;
  const size_t detail_tris_at = details_at + details + detail_verts;
  const size_t nodes_at = detail_tris_at + detail_tris;
  for (int i = 0; i < h.polyCount; ++i) {
    dtPoly p;
    // Copied out rather than read in place, since the byte buffer promises no alignment for the
    // struct.
    std::memcpy(&p, At<dtPoly>(data, polys_at) + i, sizeof p);
    if (p.getType() != DT_POLYTYPE_GROUND || p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON) return false;
    for (int j = 0; j < p.vertCount; ++j) {
      if (p.verts[j] >= h.vertCount) return false;
      const unsigned short nei = p.neis[j];
      // 0 is an edge without a neighbour, and DT_EXT_LINK marks a border towards another tile. Any
      // other value is a polygon index plus one: 5 means polygon 4, which needs a polyCount of at
      // least 5.
      if (nei != 0 && (nei & DT_EXT_LINK) == 0 && nei - 1 >= h.polyCount) return false;
    }
    dtPolyDetail d;
    std::memcpy(&d, At<dtPolyDetail>(data, details_at) + i, sizeof d);
    // Added in 64 bits: a base of 4294967295 plus 1 would wrap to 0 in 32 bits and pass.
    if (static_cast<uint64_t>(d.vertBase) + d.vertCount > static_cast<uint64_t>(h.detailVertCount) ||
        static_cast<uint64_t>(d.triBase) + d.triCount > static_cast<uint64_t>(h.detailTriCount))
      return false;
    for (unsigned int t = 0; t < d.triCount; ++t) {
      const unsigned char* tri = data + detail_tris_at + 4 * (static_cast<size_t>(d.triBase) + t);
      for (int k = 0; k < 3; ++k) {
        // Indices below p.vertCount pick the polygon's own corners, the following ones its extra
        // detail vertices. With 5 corners and 3 extra vertices, 0 to 7 are valid.
        if (tri[k] >= p.vertCount + d.vertCount) return false;
      }
    }
  }
  for (int n = 0; n < h.bvNodeCount; ++n) {
    dtBVNode node;
    std::memcpy(&node, At<dtBVNode>(data, nodes_at) + n, sizeof node);
    // A node with i >= 0 is a leaf naming a polygon; a negative i is how far to jump ahead when
    // the box is missed. Landing exactly on the end is fine, as it finishes the walk: node 2 with
    // i = -5 needs at least 7 nodes.
    if (node.i >= h.polyCount || (node.i < 0 && static_cast<int64_t>(n) - node.i > h.bvNodeCount)) return false;
  }
  return true;
}

dtNavMesh* MakeNavMesh(const NavMeshData& data) {
  if (data.tiles.empty()) return nullptr;
  dtNavMesh* mesh = dtAllocNavMesh();
  if (!mesh) return nullptr;
  // Covers the failures where the mesh has not taken the copy, so both are freed here. Tiles added
  // earlier belong to the mesh and go with it.
  auto refuse = [&](unsigned char* copy) {
    dtFree(copy);
    dtFreeNavMesh(mesh);
    return nullptr;
  };
  // A single tile brings its own grid: init reads the placement and limits from the tile's header,
  // so data.params is not used.
  if (!data.tiled) {
    unsigned char* copy = LibraryCopy(data.tiles.front());
    if (!copy || dtStatusFailed(mesh->init(copy, static_cast<int>(data.tiles.front().size()), DT_TILE_FREE_DATA)))
      return refuse(copy);
    return mesh;
  }
  if (dtStatusFailed(mesh->init(&data.params))) return refuse(nullptr);
  for (const std::vector<unsigned char>& tile : data.tiles) {
    dtMeshHeader h;
    if (tile.size() < sizeof h) return refuse(nullptr);
    std::memcpy(&h, tile.data(), sizeof h);
    if (h.polyCount > data.params.maxPolys) return refuse(nullptr);  // its polygons' ids would not fit
    unsigned char* copy = LibraryCopy(tile);
    if (!copy || dtStatusFailed(mesh->addTile(copy, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr)))
      return refuse(copy);
  }
  return mesh;
}

}  // namespace kel
