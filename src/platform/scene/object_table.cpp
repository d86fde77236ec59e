/*
 * Keeps a separate slot table of object ids for each ObjectTable, plus a process-wide list of the
 * tables that exist. An id carries its table's index and generation, so Of can lead from a bare id
 * to its table, and Add and Remove recycle slots within that table.
 */
#include "platform/scene/object_table.h"

#include "platform/log/assert.h"

namespace kel {
namespace {

struct TableEntry {
  const ObjectTable* table = nullptr;
  uint32_t generation = 0;
  uint32_t next_free = 0;
};

// Main thread only, like every scene.
struct Tables {
  std::vector<TableEntry> entries{TableEntry{}};  // entry 0 stays unused
  uint32_t free_head = 0;
};

Tables& LiveTables() {
  static Tables tables;
  return tables;
}

}  // namespace

ObjectTable::ObjectTable() {
  Tables& t = LiveTables();
  if (t.free_head != 0) {
    _index = t.free_head;
    t.free_head = t.entries[_index].next_free;
  } else {
    _index = static_cast<uint32_t>(t.entries.size());
    t.entries.push_back(TableEntry{});
  }
  TableEntry& e = t.entries[_index];
  e.table = this;
  // Entries start at generation 0, so the first table in an entry gets 1 and ids with
  // table_generation 0 match none.
  _generation = ++e.generation;
}

ObjectTable::~ObjectTable() {
  KEL_ASSERT(_live == 0, "a scene ended while some of its objects live on: an object was kept outside the scene's tree");
  Tables& t = LiveTables();
  TableEntry& e = t.entries[_index];
  e.table = nullptr;
  e.next_free = t.free_head;
  t.free_head = _index;
}

ObjectId ObjectTable::Add() {
  uint32_t slot;
  if (_free_head != 0) {
    slot = _free_head;
    _free_head = _slots[slot].next_free;
  } else {
    slot = static_cast<uint32_t>(_slots.size());
    _slots.push_back(Slot{});
  }
  Slot& s = _slots[slot];
  s.alive = true;
  ++_live;
  return ObjectId{slot, s.generation, _index, _generation};
}

void ObjectTable::Remove(ObjectId id) {
  KEL_ASSERT(Alive(id), "object destroyed twice, or by another scene than its own");
  Slot& s = _slots[id.slot];
  s.alive = false;
  ++s.generation;
  s.next_free = _free_head;
  _free_head = id.slot;
  --_live;
}

const ObjectTable* ObjectTable::Of(ObjectId id) {
  const Tables& t = LiveTables();
  if (id.table == 0 || id.table >= t.entries.size()) return nullptr;
  const TableEntry& e = t.entries[id.table];
  // An id from an ended scene yields null either way: the entry's table is null until reuse, and
  // after reuse the generation differs.
  return e.generation == id.table_generation ? e.table : nullptr;
}

}  // namespace kel
