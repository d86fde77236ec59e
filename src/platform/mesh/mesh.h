#pragma once
// Mesh data, the colour record and the component that holds a mesh: the value types that drawing,
// physics, navigation, the painting kit and the work zone share. The physics, the painting kit
// and the work zone read and write the arrays directly.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/debug_draw.h"
#include "platform/scene/registry.h"

namespace kel {

/// Vertex, triangle, normal and texture-coordinate arrays. Triangles index the vertices, three
/// indices a triangle, counter-clockwise seen from the front.
class Mesh {
 public:
  std::string name;

  const std::vector<Vec3>& Vertices() const { return _vertices; }
  const std::vector<int32_t>& Triangles() const { return _triangles; }
  const std::vector<Vec3>& Normals() const { return _normals; }
  const std::vector<Vec2>& UVs() const { return _uvs; }
  void SetVertices(std::vector<Vec3> v) { _vertices = std::move(v); ++_version; }
  void SetTriangles(std::vector<int32_t> t) { _triangles = std::move(t); ++_version; }
  void SetNormals(std::vector<Vec3> n) { _normals = std::move(n); ++_version; }
  void SetUVs(std::vector<Vec2> uv) { _uvs = std::move(uv); ++_version; }
  /// Normals from the triangles: each vertex gets the normalised sum of its faces' normals.
  void RecalculateNormals();
  /// Grows by one with every change, so users can tell when to upload or rebuild.
  uint64_t Version() const { return _version; }
  /// Bounds of the vertices (zero when empty).
  void Bounds(Vec3& min, Vec3& max) const;

  /// A grid of segments_x * segments_y quads of size_x by size_y centred on the origin. `up_z`
  /// true lays it in the x-y plane facing +z; false in the x-z plane facing +y. UVs run 0..1.
  static std::shared_ptr<Mesh> Plane(float size_x, float size_y, int segments_x, int segments_y, bool up_z);
  /// A box of the given size centred on the origin, 24 vertices with face normals and UVs.
  static std::shared_ptr<Mesh> Box(const Vec3& size);

 private:
  std::vector<Vec3> _vertices;
  std::vector<int32_t> _triangles;
  std::vector<Vec3> _normals;
  std::vector<Vec2> _uvs;
  uint64_t _version = 0;
};

/// How a scene file describes a mesh: a generated shape or literal arrays.
///   {"shape": "plane", "size": [10, 10], "segments": [20, 20], "up": "y"}
///   {"shape": "box", "size": [1, 2, 1]}
///   {"vertices": [[x,y,z]...], "triangles": [0,1,2,...], "uvs": [[u,v]...]}
struct MeshSource {
  std::string shape;  // "plane", "box" or empty for literal arrays
  std::vector<float> size;  // planes [x, y], boxes [x, y, z]; empty: 1 a side
  Vec2 segments{1.0f};
  std::string up = "y";  // planes: "y" (x-z plane) or "z" (x-y plane)
  std::vector<Vec3> vertices;
  std::vector<int32_t> triangles;
  std::vector<Vec2> uvs;
  /// Builds the mesh; null with `error` set when the description is unusable.
  std::shared_ptr<Mesh> Build(std::string& error) const;
};

/// Holds the object's shared mesh. Several holders may share one mesh.
class MeshHolder : public Component {
 public:
  MeshSource mesh;
  /// The shared mesh, built from the settings at load (and on first use when added in code).
  std::shared_ptr<Mesh> SharedMesh();
  void SetSharedMesh(std::shared_ptr<Mesh> m) { _mesh = std::move(m); }
  /// The mesh built or set so far, or null; never builds.
  const std::shared_ptr<Mesh>& CurrentMesh() const { return _mesh; }
  /// True when the settings describe a mesh (a shape or literal arrays); false for a holder whose
  /// mesh is set in code, such as a model's: copies of such a holder share its mesh.
  bool Described() const { return !mesh.shape.empty() || !mesh.vertices.empty(); }
  bool CheckSettings(std::string& error) override;

 private:
  std::shared_ptr<Mesh> _mesh;
};

}  // namespace kel

KEL_RECORD(kel::MeshSource);
KEL_RECORD(kel::Color);
