#pragma once
// Every shown mesh renderer's triangles in one vertex buffer, so a frame draws many different
// meshes in one call. Each renderer is a member with a slot; a slot's model matrix and colour
// live in two textures the vertex shader reads (slot_texture.h), so moving, recolouring, showing
// or hiding a member never touches the vertices. A frame lists the members it draws in groups (draw_list.h),
// one draw call a group however many members it holds.
//
// What a steady frame sends the GPU follows what changed: vertices go up once per member (again
// only when its mesh changes), the slots of members that moved or changed colour, and the spans
// of the index list where the frame's members differ from the last frame's.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/math/math.h"
#include "platform/draw/draw_list.h"
#include "platform/draw/slot_texture.h"
#include "platform/object/object.h"
#include "platform/render/mesh_renderer.h"

namespace kel {

class Mesh;
class MeshRenderer;

class MergedMeshes {
 public:
  /// Set in a vertex's slot number when its member is shaded flat.
  static constexpr uint32_t kFlatBit = 1u << 31;

  /// A member as the renderer sees it: its slot, its bounds, and where it was last placed.
  struct Member {
    int32_t slot = -1;
    Vec3 min{0.0f}, max{0.0f};  // in its own space
    bool closed = false;        // its mesh is a closed surface (closed_surface.h)
    uint64_t placed = ~0ull;    // the transform's world version it was placed at
    Vec3 world_min{0.0f}, world_max{0.0f};
    bool mirrored = false;  // its placement turns it inside out (a negative determinant)
    // Where its triangles are in the index store, and a number that changes whenever they do.
    uint32_t first_index = 0, index_count = 0;
    uint64_t content = 0;
  };
  using Range = DrawList::Range;

  MergedMeshes() = default;
  ~MergedMeshes();
  MergedMeshes(const MergedMeshes&) = delete;
  MergedMeshes& operator=(const MergedMeshes&) = delete;

  /// Makes the vertex array, buffers and slot textures; needs a current GL ES 3.0 context.
  void Init();
  /// The member of `renderer` showing `mesh`: added when new, its vertices replaced when the
  /// renderer now shows another mesh, the mesh changed, or its shading did. Null for an empty mesh.
  Member* Get(MeshRenderer& renderer, const std::shared_ptr<Mesh>& mesh);
  /// Places a member at `model` (the transform's world version `version`): its slot's matrix
  /// and its world bounds. Only a slot that differs from what the GPU has is sent again.
  void Place(Member& member, const glm::mat4& model, uint64_t version);
  /// The member's linear colour (sent again only when it differs).
  void SetColor(const Member& member, const glm::vec4& color);

  /// Starts the frame's list of groups.
  void BeginList();
  /// Opens group `key` (see DrawList::Open); returns its number in this frame.
  size_t BeginRange(uint64_t key, DrawList::Order order);
  /// Appends the member's triangles to the open group; `depth` orders near to far.
  void Add(const Member& member, float depth);
  /// The group opened `n`-th since BeginList (0 first); valid after Upload.
  const Range& RangeAt(size_t n) const { return _list.At(n); }
  /// Sends what changed (vertices, the changed spans of the index list, changed slots) to the
  /// GPU; the placements (each model matrix packed in two texels) are bound on texture unit
  /// `placement_unit`, the linear colours on `color_unit`.
  void Upload(uint32_t placement_unit, uint32_t color_unit);
  /// Draws one range of the uploaded list (binding the vertex array).
  void Draw(const Range& range) const;

  /// Drops the members of destroyed renderers; compacts the vertices when mostly unused.
  void Purge();

  /// Members made since the last call (renderers drawn for the first time, or showing a new mesh).
  int32_t TakeFilled() {
    const int32_t n = _filled;
    _filled = 0;
    return n;
  }
  /// Vertices held for members (live and not yet compacted).
  size_t VertexCount() const { return _vertices.size(); }
  /// The frame's list (for its figures).
  const DrawList& List() const { return _list; }

 private:
  struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint32_t slot;  // with kFlatBit when shaded flat
  };
  struct Entry {
    Ref<MeshRenderer> renderer;
    std::weak_ptr<Mesh> mesh;
    const Mesh* mesh_address = nullptr;
    uint64_t version = 0;
    bool flat = false;
    Member member;
    uint32_t first_vertex = 0, vertex_count = 0;
  };
  void Fill(Entry& e, const std::shared_ptr<Mesh>& mesh, bool flat);
  bool Closed(const std::shared_ptr<Mesh>& mesh);
  void Compact();
  int32_t NewSlot();
  void Free(std::unordered_map<uint64_t, Entry>::iterator it);

  std::unordered_map<uint64_t, Entry> _entries;  // by the renderer's id
  std::vector<uint64_t> _entry_of_slot;          // slot -> key, 0 when free
  std::vector<int32_t> _free_slots;
  std::vector<Vertex> _vertices;
  std::vector<uint32_t> _indices;  // every member's triangles, already offset to its vertices
  uint64_t _next_content = 1;
  int32_t _filled = 0;
  size_t _unused_vertices = 0;
  size_t _uploaded_vertices = 0;  // how many of _vertices the GPU has
  size_t _vertex_capacity = 0;    // in vertices, of the GPU buffer
  bool _reupload = false;
  size_t _slots = 0;
  SlotTexture _placements{2, SlotTexture::Kind::integers};  // packed_placement.h
  SlotTexture _colors{1, SlotTexture::Kind::floats};
  // Closed surfaces by mesh, so meshes shared by many members are looked at once.
  struct Shape {
    std::weak_ptr<Mesh> mesh;
    uint64_t version;
    bool closed;
  };
  std::unordered_map<const Mesh*, Shape> _shapes;
  DrawList _list;
  size_t _index_capacity = 0;  // in indices, of the GPU buffer
  std::vector<uint64_t> _dead;
  uint32_t _vao = 0, _vbo = 0, _ibo = 0;
};

}  // namespace kel
