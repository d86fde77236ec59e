#pragma once
// Flat stretches of a paint texture: square tiles of texels whose points all follow one affine map
// of the texel coordinates (a flat piece of mesh with an even texture mapping). Within such a
// stretch the squared distance to a stamp is a quadratic in the texel coordinates, so the texels a
// stamp reaches on each row form one span that is solved for directly, with no distance test for
// the texels well inside it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/math/math.h"

namespace kel {

class FlatRegions {
 public:
  /// Side of one tile, in texels.
  static constexpr int32_t kTile = 16;
  /// At most this many regions per texture (the largest are kept); other tiles stay unflagged.
  static constexpr size_t kMaxRegions = 64;

  /// One flat stretch: the object-space point of texel (x, y) is close to origin + x du + y dv.
  struct Region {
    glm::dvec3 origin{0.0}, du{0.0}, dv{0.0};
    double residual = 0.0;      // largest distance of one of its texel points from that map
    Vec3 lo{0.0f}, hi{0.0f};    // object bounds of its texel points
    int32_t y0 = 0, y1 = 0;     // texel rows [y0, y1) it spans
    int32_t tiles = 0;
  };
  /// The texels [x0, x1) of one tile row that belong to one region.
  struct Run {
    int32_t x0, x1, region;
  };
  /// The affine map of the triangle under texel (x, y), or false when it has none.
  using Fit = std::function<bool(int32_t x, int32_t y, Region& out)>;

  /// Splits a width x height texture into tiles and gathers the fully covered tiles whose texel
  /// points (texel order; `owner` < 0 for uncovered texels) follow one map into regions.
  void Build(int32_t width, int32_t height, const std::vector<Vec3>& points, const std::vector<int32_t>& owner,
             const Fit& fit);

  bool Empty() const { return _regions.empty(); }
  const std::vector<Region>& Regions() const { return _regions; }
  /// True when texel (x, y) lies in a region (such texels are painted through the regions only).
  bool IsFlat(int32_t x, int32_t y) const {
    return _tile_region[static_cast<size_t>((y / kTile) * _tiles_x + x / kTile)] >= 0;
  }
  int32_t FlatTexels() const { return _flat_texels; }

  /// The squared distances that bound a stamp's reach in a region's map. A texel whose map
  /// distance is below `core` has a float distance (paint::Distance2) within `core_reach2`,
  /// whatever the rounding; one above `outer` has one beyond `reach2`. Between the two the
  /// texel's own point decides. `condition` is Condition() of the surface's linear part.
  struct Bounds {
    double outer = -1.0;
    double core = -1.0;
  };
  Bounds ReachBounds(const Region& region, const glm::mat3& linear, double condition, double reach2,
                     double core_reach2) const;
  /// A bound on the condition number of `linear`, from it and its inverse.
  static double Condition(const glm::mat3& linear, const glm::mat3& inverse);

  /// Calls fn(y, x0, x1, core0, core1) for every row segment of `region_index` whose map
  /// distance to `center` (object space, measured through `linear`) can fall below bounds.outer:
  /// texels [x0, x1) of row y, of which [core0, core1) lie below bounds.core (core0 == core1 when
  /// none do).
  template <class Fn>
  void ForEachRow(int32_t region_index, const glm::mat3& linear, const Vec3& center, const Bounds& bounds,
                  Fn&& fn) const;

 private:
  double TileResidual(const Region& map, int32_t tx, int32_t ty, const std::vector<Vec3>& points) const;

  int32_t _width = 0, _height = 0;
  int32_t _tiles_x = 0, _tiles_y = 0;
  int32_t _flat_texels = 0;
  std::vector<int32_t> _tile_region;  // per tile, -1 when not flat
  std::vector<Region> _regions;
  std::vector<uint32_t> _row_runs;     // per tile row, its first run; plus an end marker
  std::vector<Run> _runs;
};

namespace flat_detail {

// floor and ceil for |v| below 2^31 through integer conversion (std::floor and std::ceil are
// library-length sequences without SSE4.1); callers clamp first.
inline double Floor(double v) {
  const auto t = static_cast<double>(static_cast<int64_t>(v));
  return t > v ? t - 1.0 : t;
}
inline double Ceil(double v) {
  const auto t = static_cast<double>(static_cast<int64_t>(v));
  return t < v ? t + 1.0 : t;
}
// ceil and floor of v within +-2^31, to integers.
inline int32_t CeilIn(double v) {
  const auto t = static_cast<int32_t>(v);
  return t + (static_cast<double>(t) < v ? 1 : 0);
}
inline int32_t FloorIn(double v) {
  const auto t = static_cast<int32_t>(v);
  return t - (static_cast<double>(t) > v ? 1 : 0);
}
constexpr double kRowLimit = 1.0e9;  // texel coordinates are clamped to +-this before rounding

// The x range [lo, hi] (texel indices, rounded inwards) where a x^2 + 2 b x + c < t, a > 0 with
// inv_a = 1 / a; false if none.
inline bool Span(double inv_a, double a, double b, double c, double t, double& lo, double& hi) {
  const double disc = b * b - a * (c - t);
  if (!(disc > 0.0)) return false;
  const double root = std::sqrt(disc);
  lo = Ceil(std::clamp((-b - root) * inv_a, -kRowLimit, kRowLimit));
  hi = Floor(std::clamp((-b + root) * inv_a, -kRowLimit, kRowLimit));
  return lo <= hi;
}

}  // namespace flat_detail

template <class Fn>
void FlatRegions::ForEachRow(int32_t region_index, const glm::mat3& linear, const Vec3& center, const Bounds& bounds,
                             Fn&& fn) const {
  if (!(bounds.outer > 0.0)) return;
  const Region& region = _regions[static_cast<size_t>(region_index)];
  const glm::dmat3 l(linear);
  const glm::dvec3 a = l * region.du, b = l * region.dv;
  const glm::dvec3 e0 = l * (region.origin - glm::dvec3(center));
  // The squared map distance of texel (x, y): aa x^2 + 2 ab x y + bb y^2 + 2 ae x + 2 be y + ee.
  const double aa = glm::dot(a, a), ab = glm::dot(a, b), bb = glm::dot(b, b);
  const double ae = glm::dot(a, e0), be = glm::dot(b, e0), ee = glm::dot(e0, e0);
  const double inv_aa = 1.0 / aa;
  // Rows: the distance to the line of a row, |e(y)| with its part along a taken out.
  const glm::dvec3 b_across = b - a * (ab * inv_aa);
  const glm::dvec3 e_across = e0 - a * (ae * inv_aa);
  const double bb_across = glm::dot(b_across, b_across);
  double row_lo, row_hi;
  if (!flat_detail::Span(1.0 / bb_across, bb_across, glm::dot(e_across, b_across), glm::dot(e_across, e_across),
                         bounds.outer, row_lo, row_hi)) {
    return;
  }
  // One row of margin each way: rows are solved exactly below, so a spare row costs one solve.
  const int32_t y_begin = static_cast<int32_t>(std::max<double>(region.y0, row_lo - 1.0));
  const int32_t y_end = static_cast<int32_t>(std::min<double>(region.y1, row_hi + 2.0));
  // Span ends are clamped to just outside the texture before they become integers.
  const double x_min = -1.0, x_max = static_cast<double>(_width) + 1.0;
  const auto clamp = [x_min, x_max](double v) { return std::min(std::max(v, x_min), x_max); };
  const double outer = bounds.outer, core = bounds.core;
  const bool any_core = core > 0.0;
  for (int32_t y = y_begin; y < y_end; ++y) {
    const double fy = static_cast<double>(y);
    // On row y the squared map distance is aa x^2 + 2 half_b x + c.
    const double half_b = ab * fy + ae, c = (bb * fy + 2.0 * be) * fy + ee;
    const double b2 = half_b * half_b;
    const double disc = b2 - aa * (c - outer);
    if (!(disc > 0.0)) continue;
    const double root = std::sqrt(disc);
    const int32_t lo = flat_detail::CeilIn(clamp((-half_b - root) * inv_aa));
    const int32_t hi = flat_detail::FloorIn(clamp((-half_b + root) * inv_aa));
    if (lo > hi) continue;
    // The core span from the same row terms; none when its discriminant is not positive.
    const double core_disc = b2 - aa * (c - core);
    const bool has_core = any_core && core_disc > 0.0;
    const double core_root = std::sqrt(has_core ? core_disc : 0.0);
    const int32_t core_lo = has_core ? flat_detail::CeilIn(clamp((-half_b - core_root) * inv_aa)) : 0;
    const int32_t core_hi = has_core ? flat_detail::FloorIn(clamp((-half_b + core_root) * inv_aa)) : -1;
    const size_t row = static_cast<size_t>(y / kTile);
    for (uint32_t r = _row_runs[row]; r < _row_runs[row + 1]; ++r) {
      const Run& run = _runs[r];
      if (run.region != region_index) continue;
      const int32_t x0 = std::max(lo, run.x0), x1 = std::min(hi + 1, run.x1);
      if (x0 >= x1) continue;
      const int32_t c0 = std::max(core_lo, x0), c1 = std::min(core_hi + 1, x1);
      const bool core_here = c0 < c1;
      fn(y, x0, x1, core_here ? c0 : x0, core_here ? c1 : x0);
    }
  }
}

}  // namespace kel
