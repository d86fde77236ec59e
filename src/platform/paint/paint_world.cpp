/*
 * Keeps registered surfaces in slots of _entries and files each slot under the grid cells its
 * world bounds touch, so a stamp looks only at surfaces near it. Add() and Moved() merely queue a
 * slot in _stale. Near() first runs Refresh(), which files the queued slots and the surfaces whose
 * transform version changed, and then collects candidates from the cells. File() and Unfile()
 * share the cell range kept in the entry: changing it between the two would leave old slot numbers
 * behind in the grid.
 */
#include "platform/paint/paint_world.h"

#include <algorithm>
#include <cmath>

#include "platform/paint/paint_sphere.h"
#include "platform/paint/paintable_surface.h"
#include "platform/scene/transform.h"

namespace kel {

namespace {

constexpr float kCellLimit = 1.0e6f;  // cell coordinates are kept within +-1e6 (21 bits)

}  // namespace

int32_t PaintWorld::CellOf(float v) {
  // Flooring puts -0.5 in cell -1, where a plain cast would merge it with cell 0. The negated
  // tests below also catch NaN, which lands in cell -1000000 instead of reaching the cast.
  const float c = std::floor(v / kCellSize);
  if (!(c > -kCellLimit)) return static_cast<int32_t>(-kCellLimit);
  if (!(c < kCellLimit)) return static_cast<int32_t>(kCellLimit);
  return static_cast<int32_t>(c);
}

uint64_t PaintWorld::Key(int32_t x, int32_t y, int32_t z) {
  // Adding 2^20 makes a cell number within +-1000000 positive and below 2^21, so three of them fit
  // side by side in 63 bits; -1 becomes 1048575.
  const auto part = [](int32_t v) { return static_cast<uint64_t>(v + (1 << 20)) & 0x1FFFFFu; };
  return part(x) | part(y) << 21 | part(z) << 42;
}

void PaintWorld::Add(PaintableSurface& surface) {
  if (surface._world == this) return;
  int32_t slot;
  if (!_free.empty()) {
    slot = _free.back();
    _free.pop_back();
  } else {
    slot = static_cast<int32_t>(_entries.size());
    _entries.emplace_back();
  }
  Entry& e = _entries[static_cast<size_t>(slot)];
  // A fresh entry starts with stale set, matching the push below, so a Moved() before the next
  // refresh doesn't queue the slot twice.
  e = Entry{};
  e.surface = &surface;
  surface._world = this;
  surface._world_slot = slot;
  _stale.push_back(slot);
  ++_live;
}

void PaintWorld::Remove(PaintableSurface& surface) {
  if (surface._world != this) return;
  const int32_t slot = surface._world_slot;
  Unfile(slot);
  _entries[static_cast<size_t>(slot)] = Entry{};
  // The slot leaves the queue before it is offered for reuse; otherwise the next surface to take
  // it would be queued twice.
  _stale.erase(std::remove(_stale.begin(), _stale.end(), slot), _stale.end());
  _free.push_back(slot);
  surface._world = nullptr;
  surface._world_slot = -1;
  --_live;
}

void PaintWorld::Moved(PaintableSurface& surface) {
  if (surface._world != this) return;
  Entry& e = _entries[static_cast<size_t>(surface._world_slot)];
  if (!e.stale) {
    e.stale = true;
    _stale.push_back(surface._world_slot);
  }
}

void PaintWorld::Unfile(int32_t slot) {
  Entry& e = _entries[static_cast<size_t>(slot)];
  if (e.oversized) _oversized.erase(std::remove(_oversized.begin(), _oversized.end(), slot), _oversized.end());
  // An entry without cells has the range 0..-1, so these loops don't run for it.
  for (int32_t z = e.cell_lo[2]; z <= e.cell_hi[2]; ++z) {
    for (int32_t y = e.cell_lo[1]; y <= e.cell_hi[1]; ++y) {
      for (int32_t x = e.cell_lo[0]; x <= e.cell_hi[0]; ++x) {
        auto it = _cells.find(Key(x, y, z));
        if (it == _cells.end()) continue;
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), slot), list.end());
        if (list.empty()) _cells.erase(it);
      }
    }
  }
  e.oversized = false;
  e.has_bounds = false;
  for (int k = 0; k < 3; ++k) {
    e.cell_lo[k] = 0;
    e.cell_hi[k] = -1;
  }
}

void PaintWorld::File(int32_t slot) {
  Unfile(slot);
  PaintableSurface& s = *_entries[static_cast<size_t>(slot)].surface;
  s.Build();  // may mark the entry stale again; it is filed right here
  Entry& e = _entries[static_cast<size_t>(slot)];
  e.stale = false;
  e.version = s.transform().WorldVersion();
  e.has_bounds = s.WorldBounds(e.lo, e.hi);
  if (!e.has_bounds) return;  // nothing on it can be painted
  int64_t cells = 1;
  for (int k = 0; k < 3; ++k) {
    e.cell_lo[k] = CellOf(e.lo[k]);
    e.cell_hi[k] = CellOf(e.hi[k]);
    cells *= static_cast<int64_t>(e.cell_hi[k]) - e.cell_lo[k] + 1;
  }
  // A flat floor from 0 to 100 on two axes spans 26 x 26 = 676 cells and goes to the short list.
  // Its range is emptied again because no cell holds its slot.
  if (cells > kMaxCellsPerSurface) {
    e.oversized = true;
    _oversized.push_back(slot);
    for (int k = 0; k < 3; ++k) {
      e.cell_lo[k] = 0;
      e.cell_hi[k] = -1;
    }
    return;
  }
  for (int32_t z = e.cell_lo[2]; z <= e.cell_hi[2]; ++z) {
    for (int32_t y = e.cell_lo[1]; y <= e.cell_hi[1]; ++y) {
      for (int32_t x = e.cell_lo[0]; x <= e.cell_hi[0]; ++x) _cells[Key(x, y, z)].push_back(slot);
    }
  }
}

void PaintWorld::Refresh() {
  // Newly shown or rebuilt surfaces first; then, only when some transform changed at all, the
  // ones whose own placement or an ancestor's changed (one integer per transform level each).
  while (!_stale.empty()) {
    const int32_t slot = _stale.back();
    _stale.pop_back();
    if (_entries[static_cast<size_t>(slot)].surface) File(slot);
  }
  if (_scene->LatestTransformVersion() == _seen_version) return;
  for (size_t i = 0; i < _entries.size(); ++i) {
    Entry& e = _entries[i];
    // File() stores the version it saw, so surfaces just filed from the queue are not filed a
    // second time here.
    if (e.surface && e.surface->transform().WorldVersion() != e.version) File(static_cast<int32_t>(i));
  }
  _seen_version = _scene->LatestTransformVersion();
}

void PaintWorld::Near(const Vec3& center, float radius, std::vector<PaintableSurface*>& out) {
  out.clear();
  Refresh();
  if (!(radius > 0.0f) || _live == 0) return;
  // A surface filed in several cells is considered once per search, because its entry then carries
  // this search's mark. When the counter wraps to 0, old marks are cleared so none can equal a new
  // one.
  if (++_mark == 0) {
    for (Entry& e : _entries) e.mark = 0;
    _mark = 1;
  }
  const auto consider = [&](int32_t slot) {
    Entry& e = _entries[static_cast<size_t>(slot)];
    if (e.mark == _mark || !e.has_bounds) return;
    e.mark = _mark;
    // The nearest point of the box decides: a centre at x = 5 beside a box ending at x = 3 is 2
    // away, so radius 2 still counts as a touch.
    const Vec3 closest = glm::clamp(center, e.lo, e.hi);
    const Vec3 d = closest - center;
    if (glm::dot(d, d) <= radius * radius) out.push_back(e.surface);
  };
  int32_t lo[3], hi[3];
  int64_t cells = 1;
  for (int k = 0; k < 3; ++k) {
    lo[k] = CellOf(center[k] - radius);
    hi[k] = CellOf(center[k] + radius);
    cells *= static_cast<int64_t>(hi[k]) - lo[k] + 1;
  }
  // Radius 40 around the origin spans 21 cells a side, 9261 in all, often far more than are filed.
  // Walking the filed cells also meets distant surfaces, which consider() rejects by their bounds.
  if (cells > static_cast<int64_t>(_cells.size())) {
    // A stamp wider than the filed cells: walk the filed cells instead of the empty ones.
    for (const auto& [key, list] : _cells) {
      for (int32_t slot : list) consider(slot);
    }
  } else {
    for (int32_t z = lo[2]; z <= hi[2]; ++z) {
      for (int32_t y = lo[1]; y <= hi[1]; ++y) {
        for (int32_t x = lo[0]; x <= hi[0]; ++x) {
          auto it = _cells.find(Key(x, y, z));
          if (it == _cells.end()) continue;
          for (int32_t slot : it->second) consider(slot);
        }
      }
    }
  }
  for (int32_t slot : _oversized) consider(slot);
}

int32_t PaintWorld::Stamp(const PaintStamp& stamp) {
  Near(stamp.center, stamp.radius, _near);
  int32_t changed = 0;
  for (PaintableSurface* s : _near) changed += s->Paint(stamp);
  return changed;
}

}  // namespace kel
