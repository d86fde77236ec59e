#pragma once
// Every shown mesh renderer's triangles in one vertex buffer, so a frame draws many different
// meshes in one call. Each renderer is a member with a slot; a slot's model matrix, normal matrix,
// colour and shading live in a float texture the vertex shader reads, so moving, recolouring,
// showing or hiding a member never touches the vertices. A frame lists the members it draws
// (in draw order) and each list becomes one index range: a draw call per range, however many
// members it holds.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/math/math.h"
#include "platform/render/mesh_renderer.h"
#include "platform/object/object.h"

namespace kel {

class Mesh;
class MeshRenderer;

class MergedMeshes {
 public:
  /// Texels of one slot in the slot texture: three model rows, three normal rows, colour, shading.
  static constexpr int32_t kSlotTexels = 8;
  /// Slots in one row of the slot texture.
  static constexpr int32_t kSlotsPerRow = 128;

  /// A member as the renderer sees it: its slot and its bounds in its own space.
  struct Member {
    int32_t slot = -1;
    Vec3 min{0.0f}, max{0.0f};
  };
  /// A run of the frame's index list, drawn with one call.
  struct Range {
    uint32_t first = 0;  // the first index
    uint32_t count = 0;
  };

  MergedMeshes() = default;
  ~MergedMeshes();
  MergedMeshes(const MergedMeshes&) = delete;
  MergedMeshes& operator=(const MergedMeshes&) = delete;

  /// Makes the vertex array, buffers and slot texture; needs a current GL ES 3.0 context.
  void Init();
  /// The member of `renderer` showing `mesh`: added when new, its vertices replaced when the
  /// renderer now shows another mesh or the mesh changed. Null for an empty mesh.
  const Member* Get(MeshRenderer& renderer, const std::shared_ptr<Mesh>& mesh);
  /// This frame's placement of a member's slot: model matrix, linear colour, flat shading.
  void Place(int32_t slot, const glm::mat4& model, const glm::vec4& color, bool flat);

  /// Starts a new index list for the frame (forgetting the last frame's ranges).
  void BeginList();
  /// Opens a range: the members added after it, up to the next range, draw in one call.
  void BeginRange();
  /// Appends the triangles of the member with this slot to the open range.
  void Add(int32_t slot);
  /// The range opened `n`-th since BeginList (0 first).
  const Range& RangeAt(size_t n) const { return _ranges[n]; }
  /// Sends what changed (vertices, the frame's indices, every slot) to the GPU; the slot texture
  /// is bound on texture unit `slot_unit`.
  void Upload(uint32_t slot_unit);
  /// Draws one range of the uploaded list (binding the vertex array).
  void Draw(const Range& range) const;

  /// Drops the members of destroyed renderers; compacts the vertices when mostly unused.
  void Purge();

  /// Vertices held for members (live and not yet compacted).
  size_t VertexCount() const { return _vertices.size(); }

 private:
  struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint32_t slot;
  };
  struct Entry {
    Ref<MeshRenderer> renderer;
    std::weak_ptr<Mesh> mesh;
    const Mesh* mesh_address = nullptr;
    uint64_t version = 0;
    Member member;
    uint32_t first_vertex = 0, vertex_count = 0;
    uint32_t first_index = 0, index_count = 0;  // into _indices
  };
  void Fill(Entry& e, const Mesh& mesh);
  void Compact();
  int32_t NewSlot();

  std::unordered_map<uint64_t, Entry> _entries;  // by the renderer's id
  std::vector<uint64_t> _entry_of_slot;          // slot -> key, 0 when free
  std::vector<int32_t> _free_slots;
  std::vector<Vertex> _vertices;
  std::vector<uint32_t> _indices;  // every member's triangles, already offset to its vertices
  size_t _unused_vertices = 0;
  size_t _uploaded_vertices = 0;  // how many of _vertices the GPU has
  size_t _vertex_capacity = 0;    // in vertices, of the GPU buffer
  bool _reupload = false;
  std::vector<glm::vec4> _slot_data;
  int32_t _slot_rows = 0;  // rows of the slot texture
  std::vector<uint32_t> _list;
  std::vector<Range> _ranges;
  size_t _index_capacity = 0;
  std::vector<uint64_t> _dead;
  uint32_t _vao = 0, _vbo = 0, _ibo = 0, _slot_texture = 0;
};

}  // namespace kel
