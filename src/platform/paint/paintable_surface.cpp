/*
 * Holds a surface's RGBA8 texture and paints stamps into it. Build() runs once, on the first tick
 * or when something first needs the texture, and makes the pixels, the reference colour and the
 * texel grid that ties texels to points on the mesh. Paint() moves the stamp into object space,
 * paints flat regions as row runs with separately tested rims, and takes the remaining texels from
 * grid cells. Each path feeds the same totals: changed texels, a change per counter level and the
 * extent of the painted texels. These go into the counters and the dirty rectangle at the end.
 */
#include "platform/paint/paintable_surface.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/paint/change_counter.h"
#include "platform/paint/flat_regions.h"
#include "platform/paint/paint_blend.h"
#include "platform/paint/paint_rim.h"
#include "platform/paint/paint_span.h"
#include "platform/paint/paint_sphere.h"
#include "platform/paint/paint_world.h"
#include "platform/paint/texel_grid.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace kel {

struct PaintableSurface::Texels {
  TexelGrid grid;
  std::vector<uint8_t> pixels;  // RGBA8, row by row
  uint8_t reference[4] = {255, 255, 255, 255};
};

namespace {

bool SizeInRange(int32_t v) { return v >= 1 && v <= PaintableSurface::kMaxSize; }

}  // namespace

PaintableSurface::PaintableSurface() = default;

// The index holds a plain pointer to this surface, so the entry must go before the object does.
// After OnDisable() _world is already null and there is nothing to remove.
PaintableSurface::~PaintableSurface() {
  if (_world) _world->Remove(*this);
  for (ChangeCounter* c : _counters) c->Detach();
}

bool PaintableSurface::CheckSettings(std::string& error) {
  if (!SizeInRange(width) || !SizeInRange(height)) {
    error = "paintable surface: the texture is " + std::to_string(width) + " x " + std::to_string(height) +
            " texels; each side must be 1.." + std::to_string(kMaxSize);
    return false;
  }
  auto* holder = Owner().GetComponent<MeshHolder>();
  if (!holder) {
    error = "paintable surface: its object has no MeshHolder to paint";
    return false;
  }
  std::string mesh_error;
  const auto mesh = holder->mesh.Build(mesh_error);
  if (!mesh) return true;  // the holder refuses its own broken mesh
  // Texture coordinates are matched to vertices one to one, so a partial set is refused as well as
  // an empty one.
  if (mesh->UVs().empty() || mesh->UVs().size() != mesh->Vertices().size()) {
    error = "paintable surface: its mesh has no texture coordinates";
    return false;
  }
  return true;
}

bool PaintableSurface::Build() {
  if (_built) return true;
  // A failure is remembered, so the many callers that build on demand log the error once rather
  // than at each call.
  if (_build_failed) return false;
  if (!SizeInRange(width) || !SizeInRange(height)) {
    log::Error("paintable surface \"" + Owner().Name() + "\": a texture of " + std::to_string(width) + " x " +
               std::to_string(height) + " texels is out of range (1.." + std::to_string(kMaxSize) + ")");
    _build_failed = true;
    return false;
  }
  _t = std::make_unique<Texels>();
  const float channels[4] = {color.r, color.g, color.b, color.a};
  for (int k = 0; k < 4; ++k) _t->reference[k] = paint::ToByte(channels[k]);
  const size_t texels = static_cast<size_t>(width) * static_cast<size_t>(height);
  _t->pixels.resize(texels * 4);
  for (size_t i = 0; i < texels; ++i) std::copy(_t->reference, _t->reference + 4, &_t->pixels[i * 4]);

  auto* holder = Owner().GetComponent<MeshHolder>();
  std::shared_ptr<Mesh> mesh = holder ? holder->SharedMesh() : nullptr;
  if (!mesh || mesh->UVs().empty()) {
    log::Error("paintable surface \"" + Owner().Name() + "\": no mesh with texture coordinates; nothing can be painted");
    // An empty mesh stands in, so the texture still exists and can be read in its starting colour
    // although no stamp can reach it.
    mesh = std::make_shared<Mesh>();
  }
  _t->grid.Build(*mesh, width, height);
  _built = true;
  // The surface may have been filed before it had bounds. _built is set first because
  // WorldBounds() answers false without it.
  if (_world) _world->Moved(*this);
  return true;
}

void PaintableSurface::OnEnable() {
  // This only queues the surface in the index; the texture is built by the first tick, by a reader
  // or by the next stamp's refresh, whichever comes first.
  GetScene().System<PaintWorld>().Add(*this);
}

void PaintableSurface::OnDisable() {
  if (_world) _world->Remove(*this);
}

void PaintableSurface::FirstTick() { Build(); }

const uint8_t* PaintableSurface::Pixels() const {
  // Readers are const but may be the first to need the texture, hence the cast to run the one-time
  // build.
  return const_cast<PaintableSurface*>(this)->Build() ? _t->pixels.data() : nullptr;
}

const uint8_t* PaintableSurface::PixelAt(int32_t x, int32_t y) const {
  // The range is tested before Pixels(), so a query outside the texture doesn't trigger a build.
  if (x < 0 || y < 0 || x >= width || y >= height || !Pixels()) return nullptr;
  return &_t->pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
}

uint32_t PaintableSurface::TexelRGBA8(int32_t x, int32_t y) const {
  const uint8_t* p = PixelAt(x, y);
  return p ? paint::Pack(p) : 0u;
}

Color PaintableSurface::Texel(int32_t x, int32_t y) const {
  const uint8_t* p = PixelAt(x, y);
  if (!p) return Color{0, 0, 0, 0};
  return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

uint32_t PaintableSurface::ReferenceRGBA8() const {
  return const_cast<PaintableSurface*>(this)->Build() ? paint::Pack(_t->reference) : 0u;
}

int32_t PaintableSurface::CoveredTexels() const {
  return const_cast<PaintableSurface*>(this)->Build() ? _t->grid.CoveredCount() : 0;
}

bool PaintableSurface::TakeDirtyRect(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) {
  if (!_dirty) return false;
  // The rectangle is half open: changed texels 3..5 in a row come back as x0 = 3 and x1 = 6.
  // Taking it clears the flag, so the next stamp starts a new rectangle. The arguments stay
  // untouched when nothing is pending.
  x0 = _dirty_x0;
  y0 = _dirty_y0;
  x1 = _dirty_x1;
  y1 = _dirty_y1;
  _dirty = false;
  return true;
}

bool PaintableSurface::TexelPoint(int32_t x, int32_t y, Vec3& world_point) const {
  Vec3 normal;
  return TexelPoint(x, y, world_point, normal);
}

bool PaintableSurface::TexelPoint(int32_t x, int32_t y, Vec3& world_point, Vec3& world_normal) const {
  if (x < 0 || y < 0 || x >= width || y >= height || !const_cast<PaintableSurface*>(this)->Build()) return false;
  Vec3 p, n;
  if (!_t->grid.Point(y * width + x, p, &n)) return false;
  const glm::mat4 m = transform().LocalToWorld();
  world_point = Vec3(m * glm::vec4(p, 1.0f));
  // The inverse transpose keeps the normal at right angles to an unevenly scaled surface. With x
  // doubled, normal (1, 1, 0) becomes (0.5, 1, 0), still perpendicular to the edge (1, -1, 0)
  // stretched to (2, -1, 0).
  const Vec3 wn = glm::transpose(glm::inverse(glm::mat3(m))) * n;
  const float len = glm::length(wn);
  // A zero or NaN length can't be normalised; the object-space normal is returned then.
  world_normal = len > 0.0f ? wn / len : n;
  return true;
}

bool PaintableSurface::WorldBounds(Vec3& min, Vec3& max) const {
  Vec3 lo, hi;
  // This doesn't build the texture itself; PaintWorld::File() calls Build() just before asking for
  // the bounds.
  if (!_built || !_t->grid.Bounds(lo, hi)) return false;
  const glm::mat4 m = transform().LocalToWorld();
  // A turned box can have its extremes at any corner, so all eight are transformed. The bits of i
  // choose the sides: 5 takes high x, low y and high z.
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    const Vec3 w(m * glm::vec4(corner, 1.0f));
    min = i == 0 ? w : glm::min(min, w);
    max = i == 0 ? w : glm::max(max, w);
  }
  return true;
}

int32_t PaintableSurface::CountAbove(int32_t level) const {
  if (!const_cast<PaintableSurface*>(this)->Build()) return 0;
  int32_t n = 0;
  const uint8_t* p = _t->pixels.data();
  const size_t size = _t->pixels.size();
  const uint8_t* ref = _t->reference;
  // The test is strict: a texel differing by exactly the level is not counted. Paint() uses the
  // same test for its changes, which keeps running counts equal to a full recount.
  for (size_t i = 0; i < size; i += 4) n += paint::Difference(p + i, ref) > level ? 1 : 0;
  return n;
}

void PaintableSurface::AddCounter(ChangeCounter& counter) {
  // A counter is listed once even if added again; a second entry would receive each stamp's change
  // twice.
  if (std::find(_counters.begin(), _counters.end(), &counter) == _counters.end()) _counters.push_back(&counter);
}

void PaintableSurface::RemoveCounter(ChangeCounter& counter) {
  _counters.erase(std::remove(_counters.begin(), _counters.end(), &counter), _counters.end());
}

int32_t PaintableSurface::Paint(const PaintStamp& stamp) {
  if (!Build() || _t->grid.CoveredCount() == 0 || !(stamp.radius > 0.0f)) return 0;
  // The stamp goes into object space; distances are measured in world space through the linear
  // part, so moved, turned and unevenly scaled surfaces paint where they stand.
  const glm::mat4 m = transform().LocalToWorld();
  const glm::mat3 linear(m);
  // A surface scaled to 0 on an axis has determinant 0 and no inverse, so it takes no paint. The
  // negated comparison turns NaN away too.
  if (!(std::fabs(glm::determinant(linear)) > 1e-18f)) return 0;
  const glm::mat3 inverse = glm::inverse(linear);
  const Vec3 center = inverse * (stamp.center - Vec3(m[3]));
  Vec3 half;
  // In object space the sphere becomes an ellipsoid whose half extent on axis k is the radius
  // times the length of row k of the inverse. With x scaled by 2 that row is (0.5, 0, 0), so
  // radius 1 reaches 0.5 along x.
  for (int k = 0; k < 3; ++k) half[k] = stamp.radius * glm::length(Vec3(inverse[0][k], inverse[1][k], inverse[2][k]));
  TexelGrid::Range range;
  if (!_t->grid.CellRange(center - half, center + half, range)) return 0;

  // Counters whose threshold moved since their count are brought up to date first.
  // Levels and count changes are kept in locals: texel writes could alias any member.
  int32_t levels[8], deltas[8] = {};
  const size_t counters = _counters.size();
  // Beyond eight counters one zeroed block holds both arrays, levels first: ten counters take 20
  // slots and the changes start at slot 10.
  std::vector<int32_t> more(counters > 8 ? counters * 2 : 0, 0);
  int32_t* level = counters > 8 ? more.data() : levels;
  int32_t* delta = counters > 8 ? more.data() + counters : deltas;
  for (size_t c = 0; c < counters; ++c) {
    ChangeCounter& counter = *_counters[c];
    // The recount must come before any texel is painted, since this stamp's changes are added to a
    // count that has to be for the same level.
    if (counter._level != counter.ThresholdLevel()) {
      counter._level = counter.ThresholdLevel();
      counter._count = CountAbove(counter._level);
    }
    level[c] = counter._level;
  }

  const paint::Blender blender(stamp);
  const float r2 = stamp.radius * stamp.radius;
  const bool uniform = blender.Uniform();
  const uint8_t* ref = _t->reference;
  uint8_t* pixels = _t->pixels.data();
  const auto row = static_cast<size_t>(width);
  const bool preview = stamp.preview;
  int32_t changed = 0;
  // The extent starts empty, with x0 above x1, so the first painted texel sets all four sides; x1
  // still at -1 at the end means nothing was written.
  int32_t x0 = width, y0 = height, x1 = -1, y1 = -1;
  // One texel; `core` when it is known to lie at full falloff (for a hard stamp: in reach).
  const auto paint_texel = [&](int32_t x, int32_t y, const Vec3& point, bool core) {
    uint8_t* px = pixels + (static_cast<size_t>(y) * row + static_cast<size_t>(x)) * 4;
    uint8_t out[4] = {};
    if (core) {
      if (!blender.ApplyUniform(px, out)) return;
    } else {
      const float d2 = paint::Distance2(linear, point, center);
      // The rim itself is in reach. A NaN distance fails the negated test and leaves the texel
      // alone.
      if (!(d2 <= r2) || !blender.Apply(px, d2, out)) return;
    }
    ++changed;
    if (preview) return;
    // Both differences are taken before the copy below overwrites the old value.
    const int32_t before = paint::Difference(px, ref), after = paint::Difference(out, ref);
    std::copy(out, out + 4, px);
    // Only crossing a level counts. At level 10 a difference going from 4 to 30 adds 1, from 30 to
    // 12 adds 0, and from 12 to 10 takes 1 away.
    for (size_t c = 0; c < counters; ++c) delta[c] += (after > level[c] ? 1 : 0) - (before > level[c] ? 1 : 0);
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  };
  // A stamp with no strength even at its centre changes nothing.
  if (blender.Paints()) {
    // Flat stretches: per row, the texels surely in reach (for a soft stamp: surely at full
    // falloff) are painted as one run; the few near the edge of that run are tested one by one.
    const FlatRegions& flat = _t->grid.Flat();
    const TexelGrid& grid = _t->grid;
    const Vec3* points = grid.Points();
    // Counter levels as the run painter takes them: each distinct level once.
    int32_t run_levels[paint::SpanPainter::kMaxLevels];
    // Maps each counter to its distinct level: levels 5, 9, 5 give run levels 5, 9 and slots 0, 1,
    // 0.
    int32_t level_slot[8];
    int run_level_count = 0;
    // With more than eight counters the tally isn't used for painting; runs then go through
    // paint_texel, which updates each counter's change directly.
    bool runs_count = counters <= 8;
    for (size_t c = 0; c < counters && runs_count; ++c) {
      int slot = 0;
      while (slot < run_level_count && run_levels[slot] != level[c]) ++slot;
      if (slot == run_level_count) {
        if (run_level_count == paint::SpanPainter::kMaxLevels) {
          runs_count = false;
          break;
        }
        run_levels[run_level_count++] = level[c];
      }
      level_slot[c] = slot;
    }
    const paint::SpanPainter runs(blender.Core(), ref, run_levels, run_level_count);
    paint::SpanTally tally;
    // The texels [xa, ca) and [cb, xb) of row y, between the surely reached and the surely missed
    // (for a hard stamp rarely more than one or two a stamp, for a soft one its fading rim), each
    // tested with its own point.
    const bool soft_rims = !uniform && runs_count;
    const double condition = FlatRegions::Condition(linear, inverse);
    paint::RimPainter rims(blender, r2, linear, center, ref, run_levels, soft_rims ? run_level_count : 0, pixels,
                           _t->grid, FlatRegions::Rounding(linear, condition), preview);
    const auto paint_rims = [&](int32_t y, int32_t xa, int32_t ca, int32_t cb, int32_t xb,
                                const FlatRegions::RowMap& map) __attribute__((noinline)) {
      if (soft_rims) {
        // Queued: the rims of many rows are painted at once (their texels are no run's).
        if (xa < ca) rims.Add(y, xa, ca, map);
        if (cb < xb) rims.Add(y, cb, xb, map);
        return;
      }
      // Passing false for core makes each texel's own distance decide. Hard stamps come this way,
      // and so do soft ones when there are too many counters for the tally.
      for (int32_t x = xa; x < ca; ++x) paint_texel(x, y, points[grid.PointIndex(x, y)], false);
      for (int32_t x = cb; x < xb; ++x) paint_texel(x, y, points[grid.PointIndex(x, y)], false);
    };
    const double reach2 = r2;
    // Radius 2 with hardness 0.5 gives a reach of 4 and a core just under 1, both squared. The
    // slight shrink leaves texels at the very edge of full falloff to the rim test, so rounding
    // can't put a fading texel into a run.
    const double core2 = uniform ? reach2
                                 : static_cast<double>(blender.Hardness()) * blender.Hardness() * stamp.radius *
                                       stamp.radius * (1.0 - 1e-5);
    const Vec3 box_lo = center - half, box_hi = center + half;
    runs.Specialised([&](const auto& paint_run) {
      for (size_t r = 0; r < flat.Regions().size(); ++r) {
        const FlatRegions::Region& region = flat.Regions()[r];
        // One separated axis is enough to skip a region; boxes that merely touch go on to the
        // finer row test.
        if (glm::any(glm::lessThan(box_hi, region.lo)) || glm::any(glm::greaterThan(box_lo, region.hi))) continue;
        const FlatRegions::Bounds bounds = flat.ReachBounds(region, linear, condition, reach2, core2);
        flat.ForEachRow(static_cast<int32_t>(r), linear, center, bounds,
                        [&](int32_t y, int32_t xa, int32_t xb, int32_t ca, int32_t cb,
                            const FlatRegions::RowMap& map) {
                          // A row a few ahead is fetched while this one is painted: every line
                          // of this row's stretch there (rows ahead reach about as far).
                          if (y + 3 < height) {
                            // The check on y keeps this pointer inside the texture for the last
                            // three rows.
                            const uint8_t* ahead =
                                pixels + (static_cast<size_t>(y + 3) * row + static_cast<size_t>(xa)) * 4;
                            const uint8_t* const ahead_end = ahead + (xb - xa) * 4;
                            for (; ahead < ahead_end; ahead += 64) __builtin_prefetch(ahead, 1);
                            // Steps of 64 bytes from an unaligned start can miss the last line:
                            // from byte 60 to 220 they touch 60, 124 and 188, while the end lies
                            // in the line starting at 192.
                            __builtin_prefetch(ahead_end, 1);
                          }
                          if (xa < ca || cb < xb) paint_rims(y, xa, ca, cb, xb, map);
                          // With no sure core the two rims already cover the whole stretch from xa
                          // to xb.
                          if (ca == cb) return;
                          uint8_t* run = pixels + (static_cast<size_t>(y) * row + static_cast<size_t>(ca)) * 4;
                          if (preview) {
                            changed += runs.Preview(run, cb - ca);
                          } else if (!runs_count) {
                            for (int32_t x = ca; x < cb; ++x) paint_texel(x, y, points[grid.PointIndex(x, y)], true);
                          } else {
                            // Passing ca as the run's first column makes x0 and x1 texture
                            // columns. The number of changed texels goes into the tally, not into
                            // changed, and a run that changes nothing must not widen the rows.
                            if (!paint_run(run, cb - ca, ca, tally, x0, x1)) return;
                            y0 = std::min(y0, y);
                            y1 = std::max(y1, y);
                          }
                        });
      }
    });
    // Queued rims add to the tally and the extent only here, so this has to come before both are
    // read.
    if (soft_rims) rims.Finish(tally, x0, y0, x1, y1);
    changed += tally.changed;
    // Counters sharing a level read the same slot, so each gets the full change.
    for (size_t c = 0; c < counters && runs_count; ++c) delta[c] += tally.delta[level_slot[c]];
  }

  if (blender.Paints() && _t->grid.HasBucketTexels()) {
    // The other texels, by bucket. Whole cells are settled where they can be: a cell whose every
    // corner lies in reach lies in reach entirely (the distance is convex), and one whose bounding
    // sphere misses is skipped.
    const float pad = _t->grid.CellSize() * 1e-4f;
    const Vec3 column_length(glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2]));
    _t->grid.ForEachCell(range, [&](const Vec3& lo, const Vec3& hi, const TexelGrid::Entry* first,
                                     const TexelGrid::Entry* last) {
      const Vec3 mid = (lo + hi) * 0.5f;
      const Vec3 to_mid = linear * (mid - center);
      const Vec3 half_cell = hi - mid + Vec3(pad);
      // No point of the padded cell is farther from its middle than this sum of half sides times
      // axis scales. Half sides of 0.5 with scales 2, 1, 1 give 2, so a cell 3 away is skipped for
      // radius 0.9.
      const float reach = half_cell.x * column_length.x + half_cell.y * column_length.y + half_cell.z * column_length.z;
      const float mid_distance = glm::length(to_mid);
      if (mid_distance - reach > stamp.radius) return;
      bool inside = true;
      for (int i = 0; i < 8 && inside; ++i) {
        const Vec3 corner((i & 1) ? hi.x + pad : lo.x - pad, (i & 2) ? hi.y + pad : lo.y - pad,
                          (i & 4) ? hi.z + pad : lo.z - pad);
        // The padding pushes the corners slightly outwards, so texels on a cell's border are
        // covered by the test; the loop ends at the first corner out of reach.
        inside = paint::Distance2(linear, corner, center) < r2;
      }
      // A cell wholly in reach spares the distance test only for a uniform stamp; a soft one needs
      // each texel's distance for its falloff.
      for (const TexelGrid::Entry* e = first; e != last; ++e) paint_texel(e->x, e->y, e->point, uniform && inside);
    });
  }
  // For a preview paint_texel returns before touching the changes, and its runs are only counted.
  for (size_t c = 0; c < counters; ++c) _counters[c]->_count += delta[c];
  if (x1 >= 0) {
    if (_dirty) {
      // A rectangle not yet taken grows to hold both stamps. Columns 2..4 are kept as 2 and 5;
      // painting columns 7..8 makes that 2 and 9.
      _dirty_x0 = std::min(_dirty_x0, x0);
      _dirty_y0 = std::min(_dirty_y0, y0);
      _dirty_x1 = std::max(_dirty_x1, x1 + 1);
      _dirty_y1 = std::max(_dirty_y1, y1 + 1);
    } else {
      _dirty_x0 = x0;
      _dirty_y0 = y0;
      _dirty_x1 = x1 + 1;
      _dirty_y1 = y1 + 1;
      _dirty = true;
    }
  }
  return changed;
}

}  // namespace kel
