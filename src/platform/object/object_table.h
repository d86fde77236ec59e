#pragma once
// The ids of one scene's objects: a slot and a generation each. A slot is reused once its object
// is gone, with the next generation, so an old id never matches the new object. Every scene owns
// its own table: two scenes in one process hand out their ids independently.

#include <cstdint>
#include <vector>

#include "platform/object/object_id.h"

namespace kel {

class ObjectTable {
 public:
  ObjectTable();
  ~ObjectTable();
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  /// A fresh id of this table, alive until Remove.
  ObjectId Add();
  /// Ends the life of an id this table handed out; its slot is reused with a new generation.
  void Remove(ObjectId id);
  /// True while `id` was handed out by this table and not removed.
  bool Alive(ObjectId id) const {
    if (id.table != _index || id.table_generation != _generation) return false;
    return SlotAlive(id);
  }
  /// Number of live ids (for tests and leak checks).
  uint32_t LiveCount() const { return _live; }
  /// Grows with every id handed out or removed: unchanged means nothing was made or destroyed.
  uint64_t Changes() const { return _changes; }

  /// The live table that handed out `id`, or null once that table is gone. This list of live
  /// tables is the only process-wide part: it lets a handle kept past its scene read empty
  /// instead of reaching into freed memory.
  static const ObjectTable* Of(ObjectId id) {
    if (id.table == 0 || id.table >= s_tables.size()) return nullptr;
    const TableEntry& e = s_tables[id.table];
    return e.generation == id.table_generation ? e.table : nullptr;
  }
  /// True while the object with this id lives, in whichever table handed it out.
  static bool AnyAlive(ObjectId id) {
    const ObjectTable* table = Of(id);
    return table && table->SlotAlive(id);
  }

 private:
  struct Slot {
    uint32_t generation = 1;
    bool alive = false;
    uint32_t next_free = 0;
  };
  struct TableEntry {
    const ObjectTable* table = nullptr;
    uint32_t generation = 0;
    uint32_t next_free = 0;
  };

  bool SlotAlive(ObjectId id) const {
    if (id.slot == 0 || id.slot >= _slots.size()) return false;
    const Slot& s = _slots[id.slot];
    return s.alive && s.generation == id.generation;
  }

  // Main thread only, like every scene. Entry 0 stays unused (made with the first table).
  static inline std::vector<TableEntry> s_tables;
  static inline uint32_t s_free_table = 0;

  std::vector<Slot> _slots{Slot{}};  // slot 0 stays unused
  uint32_t _free_head = 0;
  uint32_t _live = 0;
  uint64_t _changes = 0;
  uint32_t _index = 0;
  uint32_t _generation = 0;
};

}  // namespace kel
