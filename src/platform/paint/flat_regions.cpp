#include "platform/paint/flat_regions.h"

#include <algorithm>
#include <cmath>

namespace kel {

namespace {

// A tile joins a map when every texel point lies within this share of a texel spacing of it.
constexpr double kResidualShare = 0.05;
// The float squared distance |L (p - c)|^2 differs from the exact one by at most
// (3 + 8 k) * 2^-24 of it, where k = |L| |L^-1| (Frobenius norms) bounds L's condition: four roundings
// per component of L (p - c), three in the sum of squares. Taken four times over.
constexpr double kRounding = 4.0 * 0x1p-24;

double FrobeniusNorm(const glm::mat3& m) {
  double s = 0.0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) s += static_cast<double>(m[i][j]) * static_cast<double>(m[i][j]);
  }
  return std::sqrt(s);
}

// Rounding's bound for any linear part of the given condition.
double GeneralRounding(double condition) { return kRounding * (3.0 + 8.0 * condition); }

}  // namespace

double FlatRegions::TileResidual(const Region& map, int32_t tx, int32_t ty, const std::vector<Vec3>& points) const {
  double worst = 0.0;
  const int32_t x_end = std::min(_width, (tx + 1) * kTile), y_end = std::min(_height, (ty + 1) * kTile);
  for (int32_t y = ty * kTile; y < y_end; ++y) {
    const glm::dvec3 row = map.origin + map.dv * static_cast<double>(y);
    for (int32_t x = tx * kTile; x < x_end; ++x) {
      const glm::dvec3 d = glm::dvec3(points[static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)]) -
                           (row + map.du * static_cast<double>(x));
      worst = std::max(worst, glm::dot(d, d));
    }
  }
  return std::sqrt(worst);
}

void FlatRegions::Build(int32_t width, int32_t height, const std::vector<Vec3>& points,
                        const std::vector<int32_t>& owner, const Fit& fit) {
  _width = width;
  _height = height;
  _tiles_x = (width + kTile - 1) / kTile;
  _tiles_y = (height + kTile - 1) / kTile;
  _tile_region.assign(static_cast<size_t>(_tiles_x) * static_cast<size_t>(_tiles_y), -1);
  _regions.clear();
  _runs.clear();
  _row_runs.assign(static_cast<size_t>(_tiles_y) + 1, 0);
  _flat_texels = 0;

  // Tiles in row order; each tries the map of its left and upper neighbours before a map of its own.
  std::vector<Region> maps;
  for (int32_t ty = 0; ty < _tiles_y; ++ty) {
    for (int32_t tx = 0; tx < _tiles_x; ++tx) {
      const int32_t x0 = tx * kTile, y0 = ty * kTile;
      const int32_t x1 = std::min(width, x0 + kTile), y1 = std::min(height, y0 + kTile);
      bool covered = true;
      for (int32_t y = y0; y < y1 && covered; ++y) {
        for (int32_t x = x0; x < x1 && covered; ++x) {
          covered = owner[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] >= 0;
        }
      }
      if (!covered) continue;
      const auto tolerance = [](const Region& m) {
        return kResidualShare * std::min(glm::length(m.du), glm::length(m.dv));
      };
      int32_t chosen = -1;
      double residual = 0.0;
      const int32_t neighbours[2] = {tx > 0 ? _tile_region[static_cast<size_t>(ty * _tiles_x + tx - 1)] : -1,
                                     ty > 0 ? _tile_region[static_cast<size_t>((ty - 1) * _tiles_x + tx)] : -1};
      for (int32_t candidate : neighbours) {
        if (candidate < 0 || chosen >= 0) continue;
        const Region& m = maps[static_cast<size_t>(candidate)];
        residual = TileResidual(m, tx, ty, points);
        if (residual <= tolerance(m)) chosen = candidate;
      }
      if (chosen < 0) {
        Region m;
        if (!fit(x0, y0, m)) continue;
        const double lu = glm::length(m.du), lv = glm::length(m.dv);
        if (!(glm::length(glm::cross(m.du, m.dv)) > 1e-6 * lu * lv)) continue;  // texels along a line
        residual = TileResidual(m, tx, ty, points);
        if (!(residual <= tolerance(m))) continue;  // curved, or not one map
        m.y0 = y0;
        m.y1 = y1;
        m.lo = m.hi = points[static_cast<size_t>(y0) * static_cast<size_t>(width) + static_cast<size_t>(x0)];
        chosen = static_cast<int32_t>(maps.size());
        maps.push_back(m);
      }
      Region& m = maps[static_cast<size_t>(chosen)];
      m.residual = std::max(m.residual, residual);
      m.y0 = std::min(m.y0, y0);
      m.y1 = std::max(m.y1, y1);
      for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
          const Vec3& p = points[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
          m.lo = glm::min(m.lo, p);
          m.hi = glm::max(m.hi, p);
        }
      }
      ++m.tiles;
      _tile_region[static_cast<size_t>(ty * _tiles_x + tx)] = chosen;
    }
  }

  // The largest regions are kept; the tiles of the others are painted texel by texel.
  std::vector<int32_t> order(maps.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return maps[static_cast<size_t>(a)].tiles > maps[static_cast<size_t>(b)].tiles;
  });
  std::vector<int32_t> renumber(maps.size(), -1);
  for (size_t i = 0; i < order.size() && i < kMaxRegions; ++i) {
    renumber[static_cast<size_t>(order[i])] = static_cast<int32_t>(i);
    _regions.push_back(maps[static_cast<size_t>(order[i])]);
  }
  for (int32_t& r : _tile_region) r = r >= 0 ? renumber[static_cast<size_t>(r)] : -1;

  for (int32_t ty = 0; ty < _tiles_y; ++ty) {
    _row_runs[static_cast<size_t>(ty)] = static_cast<uint32_t>(_runs.size());
    const int32_t rows = std::min(height, (ty + 1) * kTile) - ty * kTile;
    for (int32_t tx = 0; tx < _tiles_x; ++tx) {
      const int32_t r = _tile_region[static_cast<size_t>(ty * _tiles_x + tx)];
      if (r < 0) continue;
      const int32_t x0 = tx * kTile, x1 = std::min(width, x0 + kTile);
      _flat_texels += (x1 - x0) * rows;
      if (!_runs.empty() && _runs.size() > _row_runs[static_cast<size_t>(ty)] && _runs.back().region == r &&
          _runs.back().x1 == x0) {
        _runs.back().x1 = x1;
      } else {
        _runs.push_back(Run{x0, x1, r});
      }
    }
  }
  _row_runs[static_cast<size_t>(_tiles_y)] = static_cast<uint32_t>(_runs.size());
}

FlatRegions::Bounds FlatRegions::ReachBounds(const Region& region, const glm::mat3& linear, double condition,
                                             double reach2, double core_reach2) const {
  // A texel's own float distance d and its map distance m: |sqrt(exact d) - sqrt(m)| <= e, the
  // map's residual seen through the linear part, and |d - exact d| <= rho * exact d.
  Bounds b;
  b.norm = NormBound(linear);
  b.error = b.norm * region.residual * (1.0 + 1e-12);
  const double e = b.error;
  const double rho = GeneralRounding(condition);
  const double outer = std::sqrt(reach2 / (1.0 - rho)) + e;
  b.outer = outer * outer * (1.0 + 1e-7);
  const double core = std::sqrt(core_reach2 / (1.0 + rho)) - e;
  if (core_reach2 > 0.0 && core > 0.0) b.core = core * core * (1.0 - 1e-7);
  return b;
}

double FlatRegions::Rounding(const glm::mat3& linear, double condition) {
  // Through the identity each component of the difference is the float difference itself, so
  // only its rounding, the squares' and the two sums' remain: at most (1 + 2^-24)^5 - 1, below 6
  // 2^-24 of the exact sum of squares (every term is positive).
  if (linear == glm::mat3(1.0f)) return 6.0 * 0x1p-24;
  return GeneralRounding(condition);
}

double FlatRegions::NormBound(const glm::mat3& linear) {
  // The spectral norm is at most the Frobenius norm and at most sqrt(|m|_1 |m|_inf).
  double column = 0.0, row = 0.0;
  for (int i = 0; i < 3; ++i) {
    double c = 0.0, r = 0.0;
    for (int j = 0; j < 3; ++j) {
      c += std::fabs(static_cast<double>(linear[i][j]));
      r += std::fabs(static_cast<double>(linear[j][i]));
    }
    column = std::max(column, c);
    row = std::max(row, r);
  }
  return std::min(FrobeniusNorm(linear), std::sqrt(column * row));
}

double FlatRegions::Condition(const glm::mat3& linear, const glm::mat3& inverse) {
  return FrobeniusNorm(linear) * FrobeniusNorm(inverse);
}

}  // namespace kel
