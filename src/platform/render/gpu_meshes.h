#pragma once
// Meshes on the GPU. Meshes with the same contents share one vertex buffer, so identical
// pieces (a level's many boxes of one size) are drawn together, instanced.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math/math.h"

namespace kel {

class Mesh;

/// Vertex arrays of one mesh content: positions, normals, texture coordinates, and its bounds.
struct GpuGeometry {
  uint32_t vao = 0, vbo = 0, ibo = 0;
  int32_t index_count = 0;
  Vec3 min{0.0f}, max{0.0f};
  int32_t users = 0;
};

class GpuMeshes {
 public:
  /// Attribute slots of the per-instance data: a model matrix in 3..6 and a colour in 7.
  static constexpr uint32_t kInstanceMatrix = 3;
  static constexpr uint32_t kInstanceColor = 7;

  GpuMeshes() = default;
  ~GpuMeshes();
  GpuMeshes(const GpuMeshes&) = delete;
  GpuMeshes& operator=(const GpuMeshes&) = delete;

  /// The geometry of `mesh`, uploaded when new or changed; null for an empty mesh.
  const GpuGeometry* Get(const std::shared_ptr<Mesh>& mesh);
  /// Frees the geometry of meshes that no longer exist.
  void Purge();

 private:
  struct Entry {
    std::weak_ptr<Mesh> mesh;
    uint64_t version = 0;
    uint64_t hash = 0;
  };
  void Release(uint64_t hash);
  std::unordered_map<const Mesh*, Entry> _by_mesh;
  std::unordered_map<uint64_t, GpuGeometry> _by_content;
  std::vector<const Mesh*> _dead;
};

}  // namespace kel
