/*
 * Shares uploaded geometry between meshes of equal content. One map goes from a mesh's address to
 * its last seen version and content hash, the other from that hash to the GL buffers and a count
 * of the meshes using them. Get compares versions first and hashes only when they differ; Purge
 * lets go of dead meshes. All of it, the destructor included, needs the GL context to be current.
 */
#include "platform/render/gpu_meshes.h"

#include <epoxy/gl.h>

#include <cstring>

#include "platform/render/mesh.h"

namespace kel {
namespace {

template <class T>
uint64_t HashBytes(uint64_t h, const std::vector<T>& v) {
  const auto* p = reinterpret_cast<const unsigned char*>(v.data());
  const size_t n = v.size() * sizeof(T);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  // Mixing in the byte count marks where each array ends, so bytes moved from one array to the
  // next change the hash.
  return (h ^ n) * 1099511628211ull;
}

uint64_t ContentHash(const Mesh& m) {
  uint64_t h = 1469598103934665603ull;
  h = HashBytes(h, m.Vertices());
  h = HashBytes(h, m.Normals());
  h = HashBytes(h, m.UVs());
  return HashBytes(h, m.Triangles());
}

GpuGeometry Upload(const Mesh& m) {
  GpuGeometry g;
  const auto& pos = m.Vertices();
  const auto& nrm = m.Normals();
  const auto& uv = m.UVs();
  std::vector<float> data;
  data.reserve(pos.size() * 8);
  for (size_t i = 0; i < pos.size(); ++i) {
    // Missing normals point up and missing texture coordinates are zero, so the layout stays at
    // eight floats per vertex.
    const Vec3 n = i < nrm.size() ? nrm[i] : Vec3(0, 1, 0);
    const Vec2 t = i < uv.size() ? uv[i] : Vec2(0.0f);
    data.insert(data.end(), {pos[i].x, pos[i].y, pos[i].z, n.x, n.y, n.z, t.x, t.y});
  }
  m.Bounds(g.min, g.max);
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // The stride is 8 floats of 4 bytes; the normal starts after 3 floats (12) and the texture
  // coordinates after 6 (24).
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
  for (uint32_t a = GpuMeshes::kInstanceMatrix; a <= GpuMeshes::kInstanceColor; ++a) {
    glEnableVertexAttribArray(a);
    // Attributes 3 to 7 advance once per instance instead of once per vertex.
    glVertexAttribDivisor(a, 1);
  }
  glGenBuffers(1, &g.ibo);
  // The index buffer binding is stored in the vertex array, so this must happen while that array
  // is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.Triangles().size() * sizeof(int32_t)),
               m.Triangles().data(), GL_STATIC_DRAW);
  g.index_count = static_cast<int32_t>(m.Triangles().size());
  glBindVertexArray(0);
  return g;
}

}  // namespace

GpuMeshes::~GpuMeshes() {
  for (auto& [hash, g] : _by_content) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
}

void GpuMeshes::Release(uint64_t hash) {
  auto it = _by_content.find(hash);
  // The buffers go only with their last user; an unknown hash is ignored.
  if (it == _by_content.end() || --it->second.users > 0) return;
  glDeleteVertexArrays(1, &it->second.vao);
  glDeleteBuffers(1, &it->second.vbo);
  glDeleteBuffers(1, &it->second.ibo);
  _by_content.erase(it);
}

const GpuGeometry* GpuMeshes::Get(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh || mesh->Triangles().empty()) return nullptr;
  auto it = _by_mesh.find(mesh.get());
  if (it != _by_mesh.end() && (it->second.mesh.expired() || it->second.mesh.lock() != mesh)) {
    Release(it->second.hash);  // an old mesh's address was reused
    _by_mesh.erase(it);
    it = _by_mesh.end();
  }
  // The entry counts as a user of its content, so the lookup finds an existing element.
  if (it != _by_mesh.end() && it->second.version == mesh->Version()) return &_by_content[it->second.hash];
  const uint64_t hash = ContentHash(*mesh);
  if (it != _by_mesh.end()) {
    if (it->second.hash == hash) {
      // The version moved but the bytes did not: keep the buffers and remember the version to skip
      // hashing next time.
      it->second.version = mesh->Version();
      return &_by_content[hash];
    }
    // Gives up the old content before taking the new; other meshes still using it keep it alive.
    Release(it->second.hash);
  }
  auto found = _by_content.find(hash);
  if (found == _by_content.end()) found = _by_content.emplace(hash, Upload(*mesh)).first;
  ++found->second.users;
  _by_mesh[mesh.get()] = Entry{mesh, mesh->Version(), hash};
  // Map elements do not move when others are added, so the pointer holds until the last user
  // releases this content.
  return &found->second;
}

void GpuMeshes::Purge() {
  _dead.clear();
  // Keys are collected first, because erasing inside this loop would invalidate its iterator.
  for (auto& [ptr, e] : _by_mesh)
    if (e.mesh.expired()) _dead.push_back(ptr);
  for (const Mesh* ptr : _dead) {
    Release(_by_mesh[ptr].hash);
    _by_mesh.erase(ptr);
  }
}

}  // namespace kel
