#pragma once
// The frame's index list, kept from frame to frame and patched where the frame differs, so a
// steady frame sends the GPU next to nothing. The list is made of groups, one draw call each (a
// texture and a way of shading, or the shadow casters); a group is a run of members' triangles
// in draw order. Each frame names the members it wants in each group; a member that leaves a
// group has its triangles overwritten in place by empty ones (three equal indices, which draw
// nothing), one that comes back is written back where it was, a new one goes at the group's end
// (each group keeps room to grow), and a group is laid out afresh only when it runs out of room,
// is mostly holes, or has drifted too far from the wanted near-to-far order.
//
// No GL here: the store is a plain array and Changes() says which spans of it to send.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kel {

class DrawList {
 public:
  /// How strictly a group keeps the order its members are added in.
  enum class Order : uint8_t {
    any,         // no order (the shadow map's depth pass)
    near_first,  // near to far, roughly: laid out again once too many members are out of order
    exact,       // exactly as added (see-through meshes, blended far to near)
  };
  /// One member wanted in the open group: its triangles are `count` indices from `first` of the
  /// index store given to End(); `content` changes whenever those indices change.
  struct Member {
    int32_t slot = 0;
    uint32_t first = 0, count = 0;
    uint64_t content = 0;
    float depth = 0.0f;  // along the view, for the near-to-far check
  };
  /// What a group draws: `count` indices from `first` of the store.
  struct Range {
    uint32_t first = 0, count = 0;
  };
  /// A span of the store (in indices) that changed since the last frame.
  struct Span {
    uint32_t first = 0, count = 0;
  };

  /// Starts the frame's groups.
  void Begin();
  /// Opens group `key` (unique among the frame's groups; the same key next frame is the same
  /// group); members added from now on join it. Returns its number in this frame.
  size_t Open(uint64_t key, Order order);
  /// Adds a member to the open group, in the order it should draw.
  void Add(const Member& member);
  /// Brings the store up to date with the frame's groups; `indices` holds every member's
  /// triangles (where Member::first points).
  void End(const std::vector<uint32_t>& indices);
  /// Forgets every group: the next frame lays everything out afresh (after the members' indices
  /// moved, for instance).
  void Reset();

  /// The range of the `n`-th group opened this frame.
  const Range& At(size_t n) const { return _ranges[n]; }
  /// Every index the GPU's copy should hold.
  const std::vector<uint32_t>& Store() const { return _store; }
  /// True when the whole store must be sent again (it was laid out afresh or grew); otherwise
  /// Changes() lists the spans that differ from the last frame's store.
  bool Reallocated() const { return _reallocated; }
  const std::vector<Span>& Changes() const { return _changes; }
  /// Number of times a group or the whole store was laid out afresh (for tests and figures).
  int64_t Layouts() const { return _layouts; }

 private:
  struct Chunk {
    int32_t slot;
    uint32_t offset, count;  // from the group's first index
    uint32_t source;         // where its indices are in the frame's index store
    uint64_t content;
    uint64_t stamp;  // the frame that last wanted it
    float depth;
    bool live;  // holds its triangles (else empty ones)
  };
  struct Group {
    uint64_t key = 0;
    Order order = Order::any;
    uint32_t first = 0, capacity = 0, used = 0;
    uint32_t holes = 0;  // indices of empty chunks
    uint64_t seen = 0;   // the frame it was last opened in
    std::vector<Chunk> chunks;
  };
  struct Opened {
    size_t group;
    size_t begin, end;  // into _wanted
  };

  Group& Find(uint64_t key);
  // Patches group `g` in place; false when it must be laid out afresh.
  bool Patch(Group& g, const Opened& o, const std::vector<uint32_t>& indices);
  bool OutOfOrder(const Group& g, const Opened& o) const;
  // Writes the wanted members packed from the group's first index; false when they do not fit.
  bool Layout(Group& g, const Opened& o, const std::vector<uint32_t>& indices);
  void Write(uint32_t at, const uint32_t* from, uint32_t count);
  void Clear(uint32_t at, uint32_t count);
  void Changed(uint32_t at, uint32_t count);
  void LayOutEverything(const std::vector<uint32_t>& indices);
  static uint32_t RoomFor(uint32_t count) { return count + count / 4 + 96; }

  std::vector<Group> _groups;
  std::vector<Opened> _opened;
  std::vector<Member> _wanted;
  std::vector<Range> _ranges;
  std::vector<uint32_t> _store;
  uint32_t _end = 0;  // the store's first index no group holds
  std::vector<Span> _changes;
  std::vector<uint32_t> _chunk_of_slot;  // scratch: slot -> chunk + 1 in the group at hand
  uint64_t _frame = 0;
  int64_t _layouts = 0;
  bool _reallocated = false;
};

}  // namespace kel
