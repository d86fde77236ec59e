#pragma once
// Flat stretches of a paint texture: square tiles of texels whose points all follow one affine map
// of the texel coordinates (a flat piece of mesh with an even texture mapping). Within such a
// stretch the squared distance to a stamp is a quadratic in the texel coordinates, so the texels a
// stamp reaches on each row form one span that is solved for directly, with no distance test for
// the texels well inside it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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
  /// `error` bounds how far the root of a texel's exact map distance lies from its point's exact
  /// distance |linear (point - center)| (the region's residual seen through the linear part, by
  /// `norm`, NormBound() of the linear part).
  struct Bounds {
    double outer = -1.0;
    double core = -1.0;
    double error = 0.0;
    double norm = 0.0;
  };
  Bounds ReachBounds(const Region& region, const glm::mat3& linear, double condition, double reach2,
                     double core_reach2) const;
  /// A bound rho on the relative rounding of paint::Distance2: |float d - exact d| <= rho exact d.
  static double Rounding(const glm::mat3& linear, double condition);
  /// A bound on the condition number of `linear`, from it and its inverse.
  static double Condition(const glm::mat3& linear, const glm::mat3& inverse);
  /// A bound on the largest stretch |linear v| / |v|.
  static double NormBound(const glm::mat3& linear);

  /// One row's squared map distance to a stamp: texel x of the row is at (aa X + 2 half_b) X + c
  /// with X = x - xc, computed in doubles; its square root lies within `error` of the exact
  /// distance of the texel's own point (Bounds::error plus the rounding of these terms).
  struct RowMap {
    double aa = 0.0, half_b = 0.0, c = 0.0;
    int32_t xc = 0;
    double error = 0.0;
  };
  /// Calls fn(y, x0, x1, core0, core1, row) for every row segment of `region_index` whose map
  /// distance to `center` (object space, measured through `linear`) can fall below bounds.outer:
  /// texels [x0, x1) of row y, of which [core0, core1) lie below bounds.core (core0 == core1 when
  /// none do), and the row's map distance.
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
  const double aa = glm::dot(a, a), ab = glm::dot(a, b), bb = glm::dot(b, b);
  // Texels are counted from an anchor texel (xc, yc) next to the stamp, so the terms below stay
  // as small as the distances they describe instead of cancelling from the texture's far corner.
  const glm::dvec3 far = l * (region.origin - glm::dvec3(center));
  const double det = aa * bb - ab * ab;
  const double fx = (ab * glm::dot(b, far) - bb * glm::dot(a, far)) / det;
  const double fy = (ab * glm::dot(a, far) - aa * glm::dot(b, far)) / det;
  const auto anchor = [](double v, double lo, double hi) {
    if (!(v >= lo)) v = lo;  // NaN too
    if (v > hi) v = hi;
    return static_cast<int32_t>(v + 0.5);
  };
  const int32_t xc = anchor(fx, 0.0, static_cast<double>(_width));
  const int32_t yc = anchor(fy, static_cast<double>(region.y0), static_cast<double>(region.y1));
  const glm::dvec3 to_anchor = region.origin + region.du * static_cast<double>(xc) +
                               region.dv * static_cast<double>(yc) - glm::dvec3(center);
  const glm::dvec3 e0 = l * to_anchor;
  // The squared map distance of texel (xc + X, yc + Y): aa X^2 + 2 ab X Y + bb Y^2 + 2 ae X + 2 be Y + ee.
  const double ae = glm::dot(a, e0), be = glm::dot(b, e0), ee = glm::dot(e0, e0);
  const double inv_aa = 1.0 / aa;
  // Every term and partial sum of texel (xc + X, yc + Y)'s map distance is below span^2, span =
  // |linear| (|to_anchor| + |X| |du| + |Y| |dv|); a few dozen roundings of 2^-53 of it at most, so
  // its root is off by less than sqrt(64 2^-53) span. The anchor's place (and the residual
  // measured against the map) are off by a few roundings of the sizes that make them up.
  const double norm = bounds.norm;
  const double du_length = glm::length(region.du), dv_length = glm::length(region.dv);
  const double root_rounding = std::sqrt(64.0 * 0x1p-53) * norm;
  const double placed = norm * (glm::length(region.origin) + glm::length(glm::dvec3(center)) +
                                du_length * (_width + 1.0) + dv_length * (_height + 1.0));
  const double error = bounds.error + 16.0 * 0x1p-53 * placed + root_rounding * glm::length(to_anchor);
  RowMap map;
  map.aa = aa;
  map.xc = xc;
  // Rows: the distance to the line of a row, |e(Y)| with its part along a taken out.
  const glm::dvec3 b_across = b - a * (ab * inv_aa);
  const glm::dvec3 e_across = e0 - a * (ae * inv_aa);
  const double bb_across = glm::dot(b_across, b_across);
  double row_lo, row_hi;
  if (!flat_detail::Span(1.0 / bb_across, bb_across, glm::dot(e_across, b_across), glm::dot(e_across, e_across),
                         bounds.outer, row_lo, row_hi)) {
    return;
  }
  // One row of margin each way: rows are solved exactly below, so a spare row costs one solve.
  const int32_t y_begin = static_cast<int32_t>(std::max<double>(region.y0, yc + row_lo - 1.0));
  const int32_t y_end = static_cast<int32_t>(std::min<double>(region.y1, yc + row_hi + 2.0));
  // Span ends are clamped to just outside the texture before they become integers.
  const double x_min = -1.0, x_max = static_cast<double>(_width) + 1.0;
  const double x_anchor = static_cast<double>(xc);
  const auto clamp = [x_min, x_max](double v) { return std::min(std::max(v, x_min), x_max); };
  const double outer = bounds.outer, core = bounds.core;
  const bool any_core = core > 0.0;
  // Rows are solved some at a time before any is painted, so the solving (square roots, mostly
  // waiting) of one row overlaps the next instead of the painting.
  struct Solved {
    int32_t y, lo, hi, core_lo, core_hi;
    double half_b, c, error;
  };
  constexpr int kSolved = 32;
  Solved solved[kSolved];
  for (int32_t y = y_begin; y < y_end;) {
    int count = 0;
    for (; y < y_end && count < kSolved; ++y) {
      const double fy_row = static_cast<double>(y - yc);
      // On row y the squared map distance is aa X^2 + 2 half_b X + c.
      const double half_b = ab * fy_row + ae, c = (bb * fy_row + 2.0 * be) * fy_row + ee;
      const double b2 = half_b * half_b;
      const double disc = b2 - aa * (c - outer);
      if (!(disc > 0.0)) continue;
      const double root = std::sqrt(disc);
      const int32_t lo = flat_detail::CeilIn(clamp(x_anchor + (-half_b - root) * inv_aa));
      const int32_t hi = flat_detail::FloorIn(clamp(x_anchor + (-half_b + root) * inv_aa));
      if (lo > hi) continue;
      // The core span from the same row terms; none when its discriminant is not positive.
      const double core_disc = b2 - aa * (c - core);
      const bool has_core = any_core && core_disc > 0.0;
      const double core_root = std::sqrt(has_core ? core_disc : 0.0);
      const int32_t core_lo = has_core ? flat_detail::CeilIn(clamp(x_anchor + (-half_b - core_root) * inv_aa)) : 0;
      const int32_t core_hi = has_core ? flat_detail::FloorIn(clamp(x_anchor + (-half_b + core_root) * inv_aa)) : -1;
      const double reach_x = static_cast<double>(std::max(std::abs(lo - xc), std::abs(hi - xc)));
      solved[count++] = Solved{y,      lo, hi, core_lo, core_hi, half_b, c,
                               error + root_rounding * (du_length * reach_x + dv_length * std::fabs(fy_row))};
    }
    for (int i = 0; i < count; ++i) {
      const Solved& row_span = solved[i];
      map.half_b = row_span.half_b;
      map.c = row_span.c;
      map.error = row_span.error;
      const size_t row = static_cast<size_t>(row_span.y / kTile);
      for (uint32_t r = _row_runs[row]; r < _row_runs[row + 1]; ++r) {
        const Run& run = _runs[r];
        if (run.region != region_index) continue;
        const int32_t x0 = std::max(row_span.lo, run.x0), x1 = std::min(row_span.hi + 1, run.x1);
        if (x0 >= x1) continue;
        const int32_t c0 = std::max(row_span.core_lo, x0), c1 = std::min(row_span.core_hi + 1, x1);
        const bool core_here = c0 < c1;
        fn(row_span.y, x0, x1, core_here ? c0 : x0, core_here ? c1 : x0, static_cast<const RowMap&>(map));
      }
    }
  }
}

}  // namespace kel
