/*
 * Gives each Object an id from one process-wide slot table and tells whether an id still names a
 * living object. The constructor reuses a freed slot or grows the table; the destructor puts the
 * slot back on the free list.
 */
#include "platform/scene/object.h"

#include <cassert>
#include <vector>

namespace kel {
namespace {

struct Slot {
  uint32_t generation = 1;
  bool alive = false;
  uint32_t next_free = 0;
};

struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays unused
  uint32_t free_head = 0;
  uint32_t live = 0;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

Object::Object() {
  Table& t = TheTable();
  uint32_t slot;
  if (t.free_head != 0) {
    slot = t.free_head;
    t.free_head = t.slots[slot].next_free;
  } else {
    slot = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  Slot& s = t.slots[slot];
  s.alive = true;
  _id = ObjectId{slot, s.generation};
  ++t.live;
}

Object::~Object() {
  Table& t = TheTable();
  Slot& s = t.slots[_id.slot];
  assert(s.alive && s.generation == _id.generation && "object destroyed twice");
  s.alive = false;
  // Makes ids copied earlier stale before the slot is reused: after {5, 1} dies, the next object
  // in slot 5 gets {5, 2}, so Alive({5, 1}) stays false.
  ++s.generation;
  s.next_free = t.free_head;
  t.free_head = _id.slot;
  --t.live;
}

bool Object::Alive(ObjectId id) {
  const Table& t = TheTable();
  if (id.slot == 0 || id.slot >= t.slots.size()) return false;
  const Slot& s = t.slots[id.slot];
  return s.alive && s.generation == id.generation;
}

uint32_t Object::LiveCount() { return TheTable().live; }

}  // namespace kel
