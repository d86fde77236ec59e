/*
 * Computes a mesh's smooth normals and bounds, generates planes and boxes, and turns a described
 * mesh into a real one. A description is checked in full before its geometry is made, so the
 * generators receive usable numbers and literal triangles point at existing vertices. A holder
 * keeps the result, built when its settings are checked or when the mesh is first asked for.
 */
#include "platform/mesh/mesh.h"

#include <cmath>

#include "platform/log/log.h"

namespace kel {

void Mesh::RecalculateNormals() {
  std::vector<Vec3> n(_vertices.size(), Vec3(0.0f));
  for (size_t t = 0; t + 2 < _triangles.size(); t += 3) {
    // A negative index becomes a huge size_t here, so the single upper-bound test below rejects it
    // too.
    const auto a = static_cast<size_t>(_triangles[t]), b = static_cast<size_t>(_triangles[t + 1]),
               c = static_cast<size_t>(_triangles[t + 2]);
    if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
    // Left unnormalised on purpose of the sum: the cross product's length is twice the triangle's
    // area, so larger faces pull a shared vertex's normal harder.
    const Vec3 face = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (Vec3& v : n) {
    const float len = glm::length(v);
    // A vertex that no triangle uses, or whose faces cancel out, has a zero sum; it gets +y
    // instead of a division by zero.
    v = len > 0.0f ? v / len : Vec3(0, 1, 0);
  }
  _normals = std::move(n);
  ++_version;
}

void Mesh::Bounds(Vec3& min, Vec3& max) const {
  if (_vertices.empty()) {
    min = max = Vec3(0.0f);
    return;
  }
  // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
  min = max = _vertices[0];
  for (const Vec3& v : _vertices) {
    min = glm::min(min, v);
    max = glm::max(max, v);
  }
}

std::shared_ptr<Mesh> Mesh::Plane(float size_x, float size_y, int segments_x, int segments_y, bool up_z) {
  auto m = std::make_shared<Mesh>();
  m->name = "plane";
  // At least one segment a side, since both counts are divisors below.
  const int sx = std::max(1, segments_x), sy = std::max(1, segments_y);
  std::vector<Vec3> v;
  std::vector<Vec2> uv;
  std::vector<int32_t> tri;
  const size_t corners = static_cast<size_t>(sx + 1) * static_cast<size_t>(sy + 1);
  v.reserve(corners);
  uv.reserve(corners);
  tri.reserve(static_cast<size_t>(sx) * static_cast<size_t>(sy) * 6);
  for (int j = 0; j <= sy; ++j) {
    for (int i = 0; i <= sx; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(sx);
      const float w = static_cast<float>(j) / static_cast<float>(sy);
      const float x = (u - 0.5f) * size_x;
      const float y = (w - 0.5f) * size_y;
      v.push_back(up_z ? Vec3(x, y, 0.0f) : Vec3(x, 0.0f, y));
      uv.emplace_back(u, w);
    }
  }
  const int row = sx + 1;
  for (int j = 0; j < sy; ++j) {
    for (int i = 0; i < sx; ++i) {
      // With sx = 2 a row has 3 vertices, so the first quad is a = 0, b = 1, c = 3, d = 4.
      const int a = j * row + i, b = a + 1, c = a + row, d = c + 1;
      if (up_z) {  // front faces +z
        tri.insert(tri.end(), {a, b, d, a, d, c});
      } else {  // front faces +y
        // The second grid axis is now z, and x cross z is -y, so the winding is reversed to face
        // +y.
        tri.insert(tri.end(), {a, d, b, a, c, d});
      }
    }
  }
  m->_vertices = std::move(v);
  m->_uvs = std::move(uv);
  m->_triangles = std::move(tri);
  m->RecalculateNormals();
  return m;
}

std::shared_ptr<Mesh> Mesh::Box(const Vec3& size) {
  auto m = std::make_shared<Mesh>();
  m->name = "box";
  const Vec3 h = size * 0.5f;
  m->_vertices.reserve(24);
  m->_normals.reserve(24);
  m->_uvs.reserve(24);
  m->_triangles.reserve(36);
  const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  // The y faces take x as their first axis because +y crossed with a y normal is zero and cannot
  // be normalised.
  for (const Vec3& n : axes) {
    // Two axes spanning the face, so that (u x v) points along n.
    const Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : glm::normalize(glm::cross(Vec3(0, 1, 0), n));
    const Vec3 w = glm::cross(n, u);
    const auto base = static_cast<int32_t>(m->_vertices.size());
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Vec2& c : corners) {
      // The sum is a corner of a cube reaching from -1 to 1, scaled by the half size: for size (1,
      // 2, 1), corner (1, -1, 1) lands at (0.5, -1, 0.5).
      m->_vertices.push_back((n + u * c.x + w * c.y) * h);
      m->_normals.push_back(n);
      m->_uvs.emplace_back((c.x + 1) * 0.5f, (c.y + 1) * 0.5f);
    }
    m->_triangles.insert(m->_triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  ++m->_version;
  return m;
}

std::shared_ptr<Mesh> MeshSource::Build(std::string& error) const {
  if (shape == "plane") {
    if (up != "y" && up != "z") {
      error = "a plane's \"up\" is \"y\" or \"z\"";
      return nullptr;
    }
    if (!size.empty() && size.size() != 2) {
      error = "a plane's \"size\" is [x, y]";
      return nullptr;
    }
    if (segments.x < 1 || segments.y < 1 || segments.x > 1024 || segments.y > 1024) {
      error = "a plane's \"segments\" are 1 to 1024 a side";
      return nullptr;
    }
    const float sx = size.empty() ? 1.0f : size[0], sy = size.empty() ? 1.0f : size[1];
    return Mesh::Plane(sx, sy, static_cast<int>(segments.x), static_cast<int>(segments.y), up == "z");
  }
  if (shape == "box") {
    if (!size.empty() && size.size() != 3) {
      error = "a box's \"size\" is [x, y, z]";
      return nullptr;
    }
    return Mesh::Box(size.empty() ? Vec3(1.0f) : Vec3(size[0], size[1], size[2]));
  }
  if (!shape.empty()) {
    error = "unknown mesh shape \"" + shape + "\" (plane or box)";
    return nullptr;
  }
  // Empty arrays pass these checks and give an empty mesh, not an error.
  for (int32_t t : triangles) {
    if (t < 0 || static_cast<size_t>(t) >= vertices.size()) {
      error = "triangle index " + std::to_string(t) + " is outside the " + std::to_string(vertices.size()) + " vertices";
      return nullptr;
    }
  }
  if (triangles.size() % 3 != 0) {
    error = "the triangle list's length is not a multiple of 3";
    return nullptr;
  }
  if (!uvs.empty() && uvs.size() != vertices.size()) {
    error = "there must be one texture coordinate per vertex";
    return nullptr;
  }
  auto m = std::make_shared<Mesh>();
  m->name = "mesh";
  m->SetVertices(vertices);
  m->SetTriangles(triangles);
  m->SetUVs(uvs);
  m->RecalculateNormals();
  return m;
}

std::shared_ptr<Mesh> MeshHolder::SharedMesh() {
  if (!_mesh) {
    std::string error;
    _mesh = mesh.Build(error);
    if (!_mesh) {
      log::Error("mesh of \"" + Owner().Name() + "\": " + error);
      // Keeping an empty mesh gives callers something to use and stops later calls from building
      // and logging again.
      _mesh = std::make_shared<Mesh>();
    }
  }
  return _mesh;
}

bool MeshHolder::CheckSettings(std::string& error) {
  // Replaces whatever mesh was held; on failure that leaves null, so SharedMesh would try again.
  _mesh = mesh.Build(error);
  if (!_mesh) error = "mesh: " + error;
  return _mesh != nullptr;
}

}  // namespace kel
