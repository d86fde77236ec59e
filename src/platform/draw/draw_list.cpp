#include "platform/draw/draw_list.h"

#include <algorithm>
#include <cstring>

namespace kel {
namespace {

// Changed spans closer than this (in indices) go up as one.
constexpr uint32_t kMergeGap = 48;
// A group is laid out afresh once more than a third of it is holes (and the holes are worth it).
constexpr uint32_t kHolesWorthIt = 192;

}  // namespace

void DrawList::Begin() {
  ++_frame;
  _opened.clear();
  _wanted.clear();
  _ranges.clear();
  _changes.clear();
  _reallocated = false;
}

DrawList::Group& DrawList::Find(uint64_t key) {
  for (Group& g : _groups)
    if (g.key == key) return g;
  _groups.emplace_back();
  _groups.back().key = key;
  return _groups.back();
}

size_t DrawList::Open(uint64_t key, Order order) {
  Group& g = Find(key);
  g.order = order;
  g.seen = _frame;
  const size_t index = static_cast<size_t>(&g - _groups.data());
  _opened.push_back({index, _wanted.size(), _wanted.size()});
  return _opened.size() - 1;
}

void DrawList::Add(const Member& member) {
  _wanted.push_back(member);
  _opened.back().end = _wanted.size();
}

void DrawList::Reset() {
  _groups.clear();
  _end = 0;
}

void DrawList::Changed(uint32_t at, uint32_t count) {
  if (count) _changes.push_back({at, count});
}

void DrawList::Write(uint32_t at, const uint32_t* from, uint32_t count) {
  std::memcpy(_store.data() + at, from, count * sizeof(uint32_t));
  Changed(at, count);
}

void DrawList::Clear(uint32_t at, uint32_t count) {
  std::fill_n(_store.begin() + at, count, 0u);
  Changed(at, count);
}

bool DrawList::Layout(Group& g, const Opened& o, const std::vector<uint32_t>& indices) {
  uint32_t total = 0;
  for (size_t i = o.begin; i < o.end; ++i) total += _wanted[i].count;
  if (total > g.capacity) return false;
  g.chunks.clear();
  uint32_t offset = 0;
  for (size_t i = o.begin; i < o.end; ++i) {
    const Member& w = _wanted[i];
    std::memcpy(_store.data() + g.first + offset, indices.data() + w.first, w.count * sizeof(uint32_t));
    g.chunks.push_back({w.slot, offset, w.count, w.first, w.content, _frame, w.depth, true});
    offset += w.count;
  }
  Changed(g.first, total);
  g.used = total;
  g.holes = 0;
  ++_layouts;
  return true;
}

bool DrawList::OutOfOrder(const Group& g, const Opened& o) const {
  if (g.order == Order::any) return false;
  if (g.order == Order::exact) {
    // The live chunks, in the store's order, must be the wanted members in theirs.
    size_t next = o.begin;
    for (const Chunk& c : g.chunks) {
      if (!c.live) continue;
      if (next == o.end || _wanted[next].slot != c.slot) return true;
      ++next;
    }
    return next != o.end;
  }
  // Near to far: triangles drawn after something clearly farther away cost shading that the
  // depth test would have saved. Tolerated up to a third of the group.
  float farthest = -1e30f;
  uint64_t late = 0, live = 0;
  for (const Chunk& c : g.chunks) {
    if (!c.live) continue;
    live += c.count;
    if (c.depth < farthest - (1.0f + 0.1f * std::max(farthest, 0.0f))) late += c.count;
    farthest = std::max(farthest, c.depth);
  }
  return late * 3 > live;
}

bool DrawList::Patch(Group& g, const Opened& o, const std::vector<uint32_t>& indices) {
  int32_t top = -1;
  for (const Chunk& c : g.chunks) top = std::max(top, c.slot);
  for (size_t i = o.begin; i < o.end; ++i) top = std::max(top, _wanted[i].slot);
  if (static_cast<size_t>(top + 1) > _chunk_of_slot.size()) _chunk_of_slot.resize(static_cast<size_t>(top + 1) * 2, 0);
  for (size_t k = 0; k < g.chunks.size(); ++k) _chunk_of_slot[static_cast<size_t>(g.chunks[k].slot)] = static_cast<uint32_t>(k + 1);

  // What the frame wants of the chunks there are, and what must be added.
  uint32_t holes = g.holes, added = 0;
  bool appends = false;
  for (size_t i = o.begin; i < o.end; ++i) {
    Member& w = _wanted[i];
    const uint32_t k = _chunk_of_slot[static_cast<size_t>(w.slot)];
    Chunk* c = k ? &g.chunks[k - 1] : nullptr;
    if (c && c->content == w.content && c->stamp != _frame) {
      c->stamp = _frame;
      c->depth = w.depth;
      c->source = w.first;
      if (!c->live) holes -= c->count;
    } else {
      added += w.count;
      appends = true;
      w.slot = -1 - w.slot;  // marked: to be appended
    }
  }
  for (const Chunk& c : g.chunks) {
    _chunk_of_slot[static_cast<size_t>(c.slot)] = 0;
    if (c.live && c.stamp != _frame) holes += c.count;
  }
  const uint32_t used = g.used + added;
  const auto unmark = [&] {
    for (size_t i = o.begin; i < o.end; ++i)
      if (_wanted[i].slot < 0) _wanted[i].slot = -1 - _wanted[i].slot;
  };
  if (used > g.capacity || (holes > kHolesWorthIt && holes * 3 > used)) {
    unmark();
    return false;
  }

  // Patch: holes where members left, their triangles back where they return, new ones at the end.
  for (Chunk& c : g.chunks) {
    const bool wanted = c.stamp == _frame;
    if (wanted == c.live) continue;
    if (wanted) Write(g.first + c.offset, indices.data() + c.source, c.count);
    else Clear(g.first + c.offset, c.count);
    c.live = wanted;
  }
  if (appends) {
    for (size_t i = o.begin; i < o.end; ++i) {
      Member& w = _wanted[i];
      if (w.slot >= 0) continue;
      w.slot = -1 - w.slot;
      Write(g.first + g.used, indices.data() + w.first, w.count);
      g.chunks.push_back({w.slot, g.used, w.count, w.first, w.content, _frame, w.depth, true});
      g.used += w.count;
    }
  }
  g.holes = holes;
  return !OutOfOrder(g, o);
}

void DrawList::LayOutEverything(const std::vector<uint32_t>& indices) {
  // Only the frame's groups stay, packed in the order they were opened, each with room to grow.
  std::vector<Group> kept;
  kept.reserve(_opened.size());
  uint32_t end = 0;
  for (Opened& o : _opened) {
    Group& g = _groups[o.group];
    uint32_t total = 0;
    for (size_t i = o.begin; i < o.end; ++i) total += _wanted[i].count;
    kept.push_back(std::move(g));
    kept.back().first = end;
    kept.back().capacity = RoomFor(total);
    end += kept.back().capacity;
    o.group = kept.size() - 1;
  }
  _groups = std::move(kept);
  _store.assign(static_cast<size_t>(end) + end / 2 + 1024, 0u);
  _end = end;
  for (const Opened& o : _opened) Layout(_groups[o.group], o, indices);
  _changes.clear();
  _reallocated = true;
}

void DrawList::End(const std::vector<uint32_t>& indices) {
  bool everything = false;
  uint64_t held = 0;
  for (const Opened& o : _opened) {
    Group& g = _groups[o.group];
    if (g.capacity > 0 && Patch(g, o, indices)) {
      held += g.capacity;
      continue;
    }
    if (Layout(g, o, indices)) {
      held += g.capacity;
      continue;
    }
    // Out of room where it is: a fresh place at the end of the store.
    uint32_t total = 0;
    for (size_t i = o.begin; i < o.end; ++i) total += _wanted[i].count;
    const uint32_t room = RoomFor(total);
    if (static_cast<size_t>(_end) + room > _store.size()) {
      everything = true;
      break;
    }
    g.first = _end;
    g.capacity = room;
    _end += room;
    held += room;
    Layout(g, o, indices);
  }
  // Groups moved out leave their old places unused: once they are most of the store, pack it.
  if (everything || _end > 2 * held + 4096) LayOutEverything(indices);
  for (const Opened& o : _opened) _ranges.push_back({_groups[o.group].first, _groups[o.group].used});

  std::sort(_changes.begin(), _changes.end(), [](const Span& a, const Span& b) { return a.first < b.first; });
  size_t out = 0;
  for (size_t i = 0; i < _changes.size(); ++i) {
    if (out > 0 && _changes[i].first <= _changes[out - 1].first + _changes[out - 1].count + kMergeGap) {
      Span& last = _changes[out - 1];
      last.count = std::max(last.first + last.count, _changes[i].first + _changes[i].count) - last.first;
    } else {
      _changes[out++] = _changes[i];
    }
  }
  _changes.resize(out);
}

}  // namespace kel
