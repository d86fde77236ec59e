/*
 * Keeps the triangles of many renderers in one growing vertex array and draws them by index
 * ranges. Get finds or fills a renderer's member, Place and SetColor write its slot, and
 * BeginList, BeginRange and Add name what the frame draws. Upload then brings the GPU up to date,
 * and only after it are RangeAt and Draw valid. Replaced or freed vertices stay in the arrays as
 * counted waste until Purge finds enough of it to compact.
 */
#include "platform/draw/merged_meshes.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/draw/closed_surface.h"
#include "platform/draw/packed_placement.h"
#include "platform/draw/upload_counter.h"
#include "platform/mesh/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace kel {
namespace {

// Below this many unused vertices a compaction is not worth its upload.
constexpr size_t kCompactAfter = 1 << 15;

uint64_t Key(const Object& o) {
  const ObjectId id = o.Id();
  uint64_t h = (static_cast<uint64_t>(id.slot) << 32) | id.generation;
  h ^= ((static_cast<uint64_t>(id.table) << 32) | id.table_generation) * 0x9e3779b97f4a7c15ull;
  return h ? h : 1;  // 0 marks a free slot
}

// World bounds of a box of local bounds under `m`.
void WorldBounds(const glm::mat4& m, const Vec3& lo, const Vec3& hi, Vec3& out_lo, Vec3& out_hi) {
  const Vec3 c = Vec3(m * glm::vec4((lo + hi) * 0.5f, 1.0f));
  const Vec3 e = (hi - lo) * 0.5f;
  // Each world half-size sums the absolute matrix terms times the local half-sizes, which is the
  // farthest a corner can reach on that axis. A quarter turn about z takes half-sizes (2, 1, 1) to
  // (1, 2, 1).
  Vec3 r(0.0f);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i] += std::fabs(m[j][i]) * e[j];
  out_lo = c - r;
  out_hi = c + r;
}

}  // namespace

MergedMeshes::~MergedMeshes() {
  if (_vao) glDeleteVertexArrays(1, &_vao);
  if (_vbo) glDeleteBuffers(1, &_vbo);
  if (_ibo) glDeleteBuffers(1, &_ibo);
}

void MergedMeshes::Init() {
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glGenBuffers(1, &_ibo);
  // The vertex array must be bound first: it records the index buffer binding and the attribute
  // layout that Upload and Draw rely on.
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
  // The integer form of the call keeps all 32 bits; as a float the slot would be rounded and
  // kFlatBit could not be read back.
  glVertexAttribIPointer(3, 1, GL_UNSIGNED_INT, stride, reinterpret_cast<void*>(offsetof(Vertex, slot)));
  glBindVertexArray(0);
  _placements.Init();
  _colors.Init();
}

// Slots given back are reused before the textures grow. Free does not reset a slot's matrix or
// colour, so a new owner must be placed and coloured before it is drawn.
int32_t MergedMeshes::NewSlot() {
  if (!_free_slots.empty()) {
    const int32_t slot = _free_slots.back();
    _free_slots.pop_back();
    return slot;
  }
  _entry_of_slot.push_back(0);
  _placements.Grow(_entry_of_slot.size());
  _colors.Grow(_entry_of_slot.size());
  return static_cast<int32_t>(_entry_of_slot.size() - 1);
}

// The cache is keyed by address, which a new mesh can take over from a destroyed one, so the weak
// pointer must still lead to this same mesh and the version must match.
bool MergedMeshes::Closed(const std::shared_ptr<Mesh>& mesh) {
  auto it = _shapes.find(mesh.get());
  if (it != _shapes.end() && it->second.version == mesh->Version() && it->second.mesh.lock() == mesh)
    return it->second.closed;
  const bool closed = IsClosedSurface(*mesh);
  _shapes[mesh.get()] = Shape{mesh, mesh->Version(), closed};
  return closed;
}

void MergedMeshes::Fill(Entry& e, const std::shared_ptr<Mesh>& shared, bool flat) {
  const Mesh& mesh = *shared;
  // The entry's former vertices become waste, counted before vertex_count is overwritten; a new
  // entry adds 0.
  _unused_vertices += e.vertex_count;
  const auto& pos = mesh.Vertices();
  const auto& nrm = mesh.Normals();
  const auto& uv = mesh.UVs();
  const auto& tri = mesh.Triangles();
  e.first_vertex = static_cast<uint32_t>(_vertices.size());
  e.vertex_count = static_cast<uint32_t>(pos.size());
  // Slot 5 shaded flat is stored as 0x80000005; the vertex shader masks the top bit off for the
  // slot and shifts it down for the flag.
  const uint32_t slot = static_cast<uint32_t>(e.member.slot) | (flat ? kFlatBit : 0u);
  for (size_t i = 0; i < pos.size(); ++i) {
    const Vec3 n = i < nrm.size() ? nrm[i] : Vec3(0, 1, 0);
    const Vec2 t = i < uv.size() ? uv[i] : Vec2(0.0f);
    _vertices.push_back(Vertex{{pos[i].x, pos[i].y, pos[i].z}, {n.x, n.y, n.z}, {t.x, t.y}, slot});
  }
  // The member's triangles move to the end of the index store; those naming a vertex the mesh
  // does not have are left out.
  Member& m = e.member;
  m.first_index = static_cast<uint32_t>(_indices.size());
  const auto count = static_cast<int64_t>(pos.size());
  for (size_t i = 0; i + 2 < tri.size(); i += 3) {
    // An index out of range would reach into another member's vertices. With 4 vertices starting
    // at 100, index 3 becomes 103, while index 4 would name 104, which is not this mesh's.
    if (tri[i] < 0 || tri[i + 1] < 0 || tri[i + 2] < 0 || tri[i] >= count || tri[i + 1] >= count ||
        tri[i + 2] >= count)
      continue;
    for (size_t k = 0; k < 3; ++k) _indices.push_back(e.first_vertex + static_cast<uint32_t>(tri[i + k]));
  }
  m.index_count = static_cast<uint32_t>(_indices.size()) - m.first_index;
  m.content = _next_content++;
  ++_filled;
  m.closed = Closed(shared);
  m.placed = ~0ull;  // its bounds changed: placed again
  e.version = mesh.Version();
  e.mesh_address = &mesh;
  e.flat = flat;
  mesh.Bounds(m.min, m.max);
}

// The vertices and indices stay where they are, so other members' offsets hold; only the waste
// count grows. The iterator is invalid afterwards.
void MergedMeshes::Free(std::unordered_map<uint64_t, Entry>::iterator it) {
  _unused_vertices += it->second.vertex_count;
  _free_slots.push_back(it->second.member.slot);
  _entry_of_slot[static_cast<size_t>(it->second.member.slot)] = 0;
  _entries.erase(it);
}

// The pointer returned stays good while other members are added, since the map does not move its
// elements, but not past the Free of this entry.
MergedMeshes::Member* MergedMeshes::Get(MeshRenderer& renderer, const std::shared_ptr<Mesh>& mesh) {
  if (!mesh || mesh->Triangles().empty() || mesh->Vertices().empty()) return nullptr;
  const uint64_t key = Key(renderer);
  auto it = _entries.find(key);
  if (it != _entries.end() && it->second.renderer.Get() != &renderer) {
    Free(it);  // a stale entry of a destroyed renderer whose id came back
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
  if (e.mesh_address != mesh.get() || e.version != mesh->Version() || e.flat != renderer.flat ||
      e.mesh.lock() != mesh) {
    e.mesh = mesh;
    Fill(e, mesh, renderer.flat);
  }
  return &e.member;
}

void MergedMeshes::Place(Member& member, const glm::mat4& model, uint64_t version) {
  glm::uvec4 packed[2];
  PackPlacement(model, packed);
  _placements.Set(member.slot, packed);
  WorldBounds(model, member.min, member.max, member.world_min, member.world_max);
  // A scale of (-1, 1, 1) has determinant -1 and mirrors; two negative axes cancel out and do not.
  member.mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
  member.placed = version;
}

void MergedMeshes::SetColor(const Member& member, const glm::vec4& color) {
  _colors.Set(member.slot, &color);
}

void MergedMeshes::BeginList() { _list.Begin(); }

size_t MergedMeshes::BeginRange(uint64_t key, DrawList::Order order) { return _list.Open(key, order); }

// The index offsets are copied here, so Purge must not run between Add and Upload: a compaction
// would move the triangles the list points to.
void MergedMeshes::Add(const Member& member, float depth) {
  _list.Add({member.slot, member.first_index, member.index_count, member.content, depth});
}

void MergedMeshes::Upload(uint32_t placement_unit, uint32_t color_unit) {
  glBindVertexArray(_vao);  // the index buffer is the vertex array's
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  // Allocating drops the buffer's old contents, so the uploaded count returns to 0 and everything
  // is sent again. Otherwise the array has only been appended to, and its new tail is enough. The
  // room is half as much again, at least 4096: 10,000 vertices get 15,000.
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

  // The index list: the whole store when it was laid out afresh, else only the spans that changed.
  _list.End(_indices);
  const std::vector<uint32_t>& store = _list.Store();
  if (_list.Reallocated() || store.size() > _index_capacity) {
    _index_capacity = store.size();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(store.size() * sizeof(uint32_t)), store.data(),
                 GL_DYNAMIC_DRAW);
    UploadCounter::Bytes() += static_cast<int64_t>(store.size() * sizeof(uint32_t));
  } else {
    for (const DrawList::Span& s : _list.Changes()) {
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(s.first * sizeof(uint32_t)),
                      static_cast<GLsizeiptr>(s.count * sizeof(uint32_t)), store.data() + s.first);
      UploadCounter::Bytes() += static_cast<int64_t>(s.count * sizeof(uint32_t));
    }
  }

  _placements.Upload(placement_unit);
  _colors.Upload(color_unit);
}

void MergedMeshes::Draw(const Range& range) const {
  if (!range.count) return;
  glBindVertexArray(_vao);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)));
}

void MergedMeshes::Purge() {
  _dead.clear();
  // Keys are gathered first because erasing an entry inside this loop would invalidate its
  // iterator.
  for (auto& [key, e] : _entries)
    if (!e.renderer) _dead.push_back(key);
  for (uint64_t key : _dead) Free(_entries.find(key));
  if (!_dead.empty()) {
    for (auto it = _shapes.begin(); it != _shapes.end();) it = it->second.mesh.expired() ? _shapes.erase(it) : std::next(it);
  }
  // Both limits must be passed. Of 100,000 vertices, 40,000 unused exceed kCompactAfter but are
  // under half, so nothing happens; 60,000 unused start a compaction.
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
    Member& m = e.member;
    const auto first_index = static_cast<uint32_t>(indices.size());
    // Indices are absolute, so each is taken back to its place in the member and moved to the new
    // start: 105 in a member going from 100 to 40 becomes 45.
    for (uint32_t i = 0; i < m.index_count; ++i)
      indices.push_back(_indices[m.first_index + i] - e.first_vertex + first_vertex);
    e.first_vertex = first_vertex;
    m.first_index = first_index;
    m.content = _next_content++;
  }
  _vertices = std::move(vertices);
  _indices = std::move(indices);
  _unused_vertices = 0;
  // The GPU still has the old arrangement, and the shorter array alone would not make Upload send
  // anything.
  _reupload = true;
  _list.Reset();  // every member's triangles moved
}

}  // namespace kel
