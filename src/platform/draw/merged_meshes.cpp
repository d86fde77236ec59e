#include "platform/draw/merged_meshes.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "platform/mesh/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/draw/upload_counter.h"

namespace kel {
namespace {

constexpr int32_t kRowTexels = MergedMeshes::kSlotTexels * MergedMeshes::kSlotsPerRow;
// Below this many unused vertices a compaction is not worth its upload.
constexpr size_t kCompactAfter = 1 << 15;

uint64_t Key(const Object& o) {
  const ObjectId id = o.Id();
  uint64_t h = (static_cast<uint64_t>(id.slot) << 32) | id.generation;
  h ^= ((static_cast<uint64_t>(id.table) << 32) | id.table_generation) * 0x9e3779b97f4a7c15ull;
  return h ? h : 1;  // 0 marks a free slot
}

}  // namespace

MergedMeshes::~MergedMeshes() {
  if (_vao) glDeleteVertexArrays(1, &_vao);
  if (_vbo) glDeleteBuffers(1, &_vbo);
  if (_ibo) glDeleteBuffers(1, &_ibo);
  if (_slot_texture) glDeleteTextures(1, &_slot_texture);
}

void MergedMeshes::Init() {
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glGenBuffers(1, &_ibo);
  glGenTextures(1, &_slot_texture);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribIPointer(3, 1, GL_UNSIGNED_INT, stride, reinterpret_cast<void*>(offsetof(Vertex, slot)));
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, _slot_texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

int32_t MergedMeshes::NewSlot() {
  if (!_free_slots.empty()) {
    const int32_t slot = _free_slots.back();
    _free_slots.pop_back();
    return slot;
  }
  _entry_of_slot.push_back(0);
  // Whole rows of the slot texture, so a frame uploads them in one piece.
  const size_t rows = (_entry_of_slot.size() + kSlotsPerRow - 1) / kSlotsPerRow;
  _slot_data.resize(rows * kRowTexels, glm::vec4(0.0f));
  return static_cast<int32_t>(_entry_of_slot.size() - 1);
}

void MergedMeshes::Fill(Entry& e, const Mesh& mesh) {
  _unused_vertices += e.vertex_count;
  const auto& pos = mesh.Vertices();
  const auto& nrm = mesh.Normals();
  const auto& uv = mesh.UVs();
  const auto& tri = mesh.Triangles();
  e.first_vertex = static_cast<uint32_t>(_vertices.size());
  e.vertex_count = static_cast<uint32_t>(pos.size());
  const auto slot = static_cast<uint32_t>(e.member.slot);
  for (size_t i = 0; i < pos.size(); ++i) {
    const Vec3 n = i < nrm.size() ? nrm[i] : Vec3(0, 1, 0);
    const Vec2 t = i < uv.size() ? uv[i] : Vec2(0.0f);
    _vertices.push_back(Vertex{{pos[i].x, pos[i].y, pos[i].z}, {n.x, n.y, n.z}, {t.x, t.y}, slot});
  }
  // The member's triangles move to the end of the index store; those naming a vertex the mesh
  // does not have are left out.
  e.first_index = static_cast<uint32_t>(_indices.size());
  const auto count = static_cast<int64_t>(pos.size());
  for (size_t i = 0; i + 2 < tri.size(); i += 3) {
    if (tri[i] < 0 || tri[i + 1] < 0 || tri[i + 2] < 0 || tri[i] >= count || tri[i + 1] >= count ||
        tri[i + 2] >= count)
      continue;
    for (size_t k = 0; k < 3; ++k) _indices.push_back(e.first_vertex + static_cast<uint32_t>(tri[i + k]));
  }
  e.index_count = static_cast<uint32_t>(_indices.size()) - e.first_index;
  e.version = mesh.Version();
  e.mesh_address = &mesh;
  mesh.Bounds(e.member.min, e.member.max);
}

const MergedMeshes::Member* MergedMeshes::Get(MeshRenderer& renderer, const std::shared_ptr<Mesh>& mesh) {
  if (!mesh || mesh->Triangles().empty() || mesh->Vertices().empty()) return nullptr;
  const uint64_t key = Key(renderer);
  auto it = _entries.find(key);
  if (it != _entries.end() && it->second.renderer.Get() != &renderer) {
    // A stale entry of a destroyed renderer whose id came back.
    _unused_vertices += it->second.vertex_count;
    _free_slots.push_back(it->second.member.slot);
    _entry_of_slot[static_cast<size_t>(it->second.member.slot)] = 0;
    _entries.erase(it);
    it = _entries.end();
  }
  if (it == _entries.end()) {
    Entry e;
    e.renderer = &renderer;
    e.member.slot = NewSlot();
    _entry_of_slot[static_cast<size_t>(e.member.slot)] = key;
    it = _entries.emplace(key, std::move(e)).first;
  }
  Entry& e = it->second;
  if (e.mesh_address != mesh.get() || e.version != mesh->Version() || e.mesh.lock() != mesh) {
    e.mesh = mesh;
    Fill(e, *mesh);
  }
  return &e.member;
}

void MergedMeshes::Place(int32_t slot, const glm::mat4& model, const glm::vec4& color, bool flat) {
  glm::vec4* d = &_slot_data[static_cast<size_t>(slot) * kSlotTexels];
  // Rows, so the shader takes a dot product per world coordinate.
  for (int r = 0; r < 3; ++r) d[r] = glm::vec4(model[0][r], model[1][r], model[2][r], model[3][r]);
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
  for (int r = 0; r < 3; ++r) d[3 + r] = glm::vec4(normal[0][r], normal[1][r], normal[2][r], 0.0f);
  d[6] = color;
  d[7] = glm::vec4(flat ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
}

void MergedMeshes::BeginList() {
  _list.clear();
  _ranges.clear();
}

void MergedMeshes::BeginRange() {
  _ranges.push_back({static_cast<uint32_t>(_list.size()), 0});
}

void MergedMeshes::Add(int32_t slot) {
  const Entry& e = _entries.find(_entry_of_slot[static_cast<size_t>(slot)])->second;
  _list.insert(_list.end(), _indices.begin() + e.first_index, _indices.begin() + e.first_index + e.index_count);
  _ranges.back().count += e.index_count;
}

void MergedMeshes::Upload(uint32_t slot_unit) {
  glBindVertexArray(_vao);  // the index buffer is the vertex array's
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  if (_vertices.size() > _vertex_capacity || _reupload) {
    _vertex_capacity = std::max<size_t>(_vertices.size() + _vertices.size() / 2, 4096);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertex_capacity * sizeof(Vertex)), nullptr, GL_STATIC_DRAW);
    _uploaded_vertices = 0;
    _reupload = false;
  }
  if (_vertices.size() > _uploaded_vertices) {
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(_uploaded_vertices * sizeof(Vertex)),
                    static_cast<GLsizeiptr>((_vertices.size() - _uploaded_vertices) * sizeof(Vertex)),
                    _vertices.data() + _uploaded_vertices);
    UploadCounter::Bytes() += static_cast<int64_t>((_vertices.size() - _uploaded_vertices) * sizeof(Vertex));
    _uploaded_vertices = _vertices.size();
  }
  // The index list changes every frame (order, culling): a fresh buffer, so the driver never
  // waits for the last frame's draws to let go of it.
  const size_t bytes = _list.size() * sizeof(uint32_t);
  if (bytes > _index_capacity) _index_capacity = std::max<size_t>(bytes + bytes / 2, 1 << 16);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_index_capacity), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _list.data());
  UploadCounter::Bytes() += static_cast<int64_t>(bytes);

  glActiveTexture(GL_TEXTURE0 + slot_unit);
  glBindTexture(GL_TEXTURE_2D, _slot_texture);
  const auto rows = static_cast<int32_t>(_slot_data.size() / kRowTexels);
  if (rows == 0) return;
  if (rows > _slot_rows) {
    _slot_rows = rows + rows / 2;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kRowTexels, _slot_rows, 0, GL_RGBA, GL_FLOAT, nullptr);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kRowTexels, rows, GL_RGBA, GL_FLOAT, _slot_data.data());
  UploadCounter::Bytes() += static_cast<int64_t>(rows) * kRowTexels * static_cast<int64_t>(sizeof(glm::vec4));
}

void MergedMeshes::Draw(const Range& range) const {
  if (!range.count) return;
  glBindVertexArray(_vao);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)));
}

void MergedMeshes::Purge() {
  _dead.clear();
  for (auto& [key, e] : _entries)
    if (!e.renderer) _dead.push_back(key);
  for (uint64_t key : _dead) {
    auto it = _entries.find(key);
    _unused_vertices += it->second.vertex_count;
    _free_slots.push_back(it->second.member.slot);
    _entry_of_slot[static_cast<size_t>(it->second.member.slot)] = 0;
    _entries.erase(it);
  }
  if (_unused_vertices > kCompactAfter && _unused_vertices * 2 > _vertices.size()) Compact();
}

void MergedMeshes::Compact() {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  vertices.reserve(_vertices.size() - _unused_vertices);
  for (auto& [key, e] : _entries) {
    const auto first_vertex = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), _vertices.begin() + e.first_vertex,
                    _vertices.begin() + e.first_vertex + e.vertex_count);
    const auto first_index = static_cast<uint32_t>(indices.size());
    for (uint32_t i = 0; i < e.index_count; ++i)
      indices.push_back(_indices[e.first_index + i] - e.first_vertex + first_vertex);
    e.first_vertex = first_vertex;
    e.first_index = first_index;
  }
  _vertices = std::move(vertices);
  _indices = std::move(indices);
  _unused_vertices = 0;
  _reupload = true;
}

}  // namespace kel
