/*
 * Hands out object ids from reusable slots, and gives each table an entry in the process-wide list
 * in the same way. Both chain freed indices through next_free, newest first, with 0 as the end, so
 * index 0 must stay unused.
 */
#include "platform/object/object_table.h"

#include "platform/log/assert.h"

namespace kel {

ObjectTable::ObjectTable() {
  if (s_tables.empty()) s_tables.emplace_back();
  if (s_free_table != 0) {
    _index = s_free_table;
    s_free_table = s_tables[_index].next_free;
  } else {
    _index = static_cast<uint32_t>(s_tables.size());
    s_tables.push_back(TableEntry{});
  }
  TableEntry& e = s_tables[_index];
  e.table = this;
  // The entry's count outlives its table, so ids from an earlier table at this index stop
  // matching.
  _generation = ++e.generation;
}

ObjectTable::~ObjectTable() {
  KEL_ASSERT(_live == 0, "a scene ended while some of its objects live on: an object was kept outside the scene's tree");
  TableEntry& e = s_tables[_index];
  e.table = nullptr;
  e.next_free = s_free_table;
  s_free_table = _index;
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
  ++_changes;
  return ObjectId{slot, s.generation, _index, _generation};
}

void ObjectTable::Remove(ObjectId id) {
  KEL_ASSERT(Alive(id), "object destroyed twice, or by another scene than its own");
  Slot& s = _slots[id.slot];
  s.alive = false;
  // With slot 1 removed at generation 1, Add reuses it at generation 2 and the old id fails
  // SlotAlive.
  ++s.generation;
  s.next_free = _free_head;
  _free_head = id.slot;
  --_live;
  ++_changes;
}

}  // namespace kel
