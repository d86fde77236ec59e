#pragma once
// What one load of a scene file may ask for. A level past one of these is refused with a message
// naming the limit, before it can exhaust the machine. docs/scene-format.md lists them.

#include <cstddef>
#include <cstdint>

namespace kel::limits {

/// Bytes of one scene or prefab file.
inline constexpr uint64_t kMaxFileBytes = 32ull * 1024 * 1024;
/// Bytes of one model file (.gltf or .glb) and of each file a model names (buffers, images).
inline constexpr uint64_t kMaxModelFileBytes = 64ull * 1024 * 1024;
/// Nesting of JSON arrays and objects in one file.
inline constexpr size_t kMaxJsonDepth = 1024;
/// Levels of objects below the top of the level, prefab instances included.
inline constexpr size_t kMaxObjectDepth = 256;
/// Objects one load makes: objects of the files, every object of every prefab instance, and the
/// copies pools make when the level starts.
inline constexpr uint64_t kMaxObjectsPerLoad = 1'000'000;
/// Copies one pool makes ahead of need.
inline constexpr int64_t kMaxPrecreatedCopies = 100'000;
/// Cells of the navigation mesh's voxel grid (width times depth).
inline constexpr int64_t kMaxNavGridCells = 4096ll * 4096ll;

}  // namespace kel::limits
