#pragma once
// Inside the navigation folder only: built navigation meshes kept on disk between runs, one file
// per level. A file holds the key of the geometry and settings it was built from (nav_geometry.h),
// the format's version, the tiles' data and a checksum over all of it. A file is used only when
// its version, checksum and key all agree and every tile's data is whole; otherwise the mesh is
// built again and the file replaced.
//
// File layout (the machine's byte order): "KELNAVMC", u32 format version, u32 tile data version,
// u64 key, u32 tiled, u32 tile count, the tile grid (orig xyz, tile width and height as f32,
// max tiles and max polygons as i32), each tile as u32 size and its bytes, u64 checksum.

#include <cstdint>
#include <string>

#include "platform/navigation/nav_mesh_data.h"

namespace kel {

/// Reads and writes one level's cache file.
class NavMeshCache {
 public:
  /// What reading a cache file found.
  enum class Found : uint8_t {
    mesh,           ///< the mesh of the key asked for
    missing,        ///< no file (or one that cannot be read)
    wrong_version,  ///< written by a build with another format
    stale,          ///< whole, but built from other geometry or settings
    damaged,        ///< cut short, altered, or holding data the library would misread
  };

  /// The format's version; a file of another version is never read.
  static constexpr uint32_t kVersion = 1;
  /// Largest file read.
  static constexpr uint64_t kMaxFileBytes = 256ull * 1024 * 1024;

  /// Reads the mesh built for `key` from `file` into `out`.
  static Found Load(const std::string& file, uint64_t key, NavMeshData& out);
  /// Writes `data` as the mesh of `key` to `file`: a new file, put in place of the old one whole
  /// (its folder is made when missing). False when it cannot be written.
  static bool Store(const std::string& file, uint64_t key, const NavMeshData& data);
};

}  // namespace kel
