#pragma once
// The texel side of a paintable surface: which triangle and which object-space point each texel
// centre covers, the flat stretches of the texture, and a grid of buckets over the points of the
// other texels so a stamp visits only nearby ones.

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/paint/flat_regions.h"
#include "platform/mesh/mesh.h"

namespace kel {

class TexelGrid {
 public:
  /// Rasterises every triangle of `mesh` in texture space at width x height texels. A texel whose
  /// centre lies in several triangles (tiled or overlapping texture coordinates) takes the first.
  void Build(const Mesh& mesh, int32_t width, int32_t height);

  int32_t Width() const { return _width; }
  int32_t Height() const { return _height; }
  int32_t CoveredCount() const { return _covered; }
  /// Object-space bounds of the covered texel points (false when none is covered).
  bool Bounds(Vec3& min, Vec3& max) const;
  /// Object-space point and unit normal of texel i's centre; false when it covers no triangle.
  bool Point(int32_t texel, Vec3& point, Vec3* normal) const;
  /// Columns per band of Points().
  static constexpr int32_t kBand = 16;
  /// Object-space points of every texel centre (zero where no triangle is covered), in bands of
  /// kBand columns, each band row by row: texel (x, y) is at PointIndex(x, y). Four texels of a row
  /// from a multiple of 4 on lie next to each other; the last band is padded with zeros.
  const Vec3* Points() const { return _points.data(); }
  size_t PointIndex(int32_t x, int32_t y) const {
    return (static_cast<size_t>(x / kBand) * static_cast<size_t>(_height) + static_cast<size_t>(y)) * kBand +
           static_cast<size_t>(x % kBand);
  }
  /// The number of entries of Points().
  size_t PointCount() const { return _points.size(); }
  /// The flat stretches; their texels are not in the buckets.
  const FlatRegions& Flat() const { return _flat; }
  /// True when some covered texel lies outside every flat stretch (and so in the buckets).
  bool HasBucketTexels() const { return !_entries.empty(); }

  /// Bucket range [cell_lo, cell_hi] per axis of an object-space box (false when it misses).
  struct Range {
    int32_t lo[3];
    int32_t hi[3];
  };
  bool CellRange(const Vec3& min, const Vec3& max, Range& out) const;
  /// One covered texel in a bucket: its object-space point and its place in the texture.
  struct Entry {
    Vec3 point;
    uint16_t x;
    uint16_t y;
  };
  /// Calls fn(cell_min, cell_max, first, last) for every non-empty cell of `range`, with the
  /// cell's object-space box and its texels [first, last).
  template <class Fn>
  void ForEachCell(const Range& range, Fn&& fn) const {
    for (int32_t z = range.lo[2]; z <= range.hi[2]; ++z) {
      for (int32_t y = range.lo[1]; y <= range.hi[1]; ++y) {
        const int32_t row = (z * _cells[1] + y) * _cells[0];
        for (int32_t x = range.lo[0]; x <= range.hi[0]; ++x) {
          const uint32_t begin = _cell_start[static_cast<size_t>(row + x)];
          const uint32_t end = _cell_start[static_cast<size_t>(row + x + 1)];
          if (begin == end) continue;
          const Vec3 lo = _min + Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) * _cell;
          fn(lo, lo + Vec3(_cell), _entries.data() + begin, _entries.data() + end);
        }
      }
    }
  }

  /// Size of one bucket cell (object units) and the number of cells per axis.
  float CellSize() const { return _cell; }
  int32_t CellCount() const { return _cells[0] * _cells[1] * _cells[2]; }

 private:
  bool Barycentric(int32_t triangle, int32_t x, int32_t y, double bary[3]) const;
  bool TriangleMap(int32_t x, int32_t y, FlatRegions::Region& out) const;
  void BuildBuckets();

  std::vector<Vec3> _vertices;  // copies, so texel points stay valid if the mesh changes later
  std::vector<Vec3> _normals;
  std::vector<Vec2> _uvs;
  std::vector<int32_t> _triangles;
  int32_t _width = 0;
  int32_t _height = 0;
  int32_t _covered = 0;
  std::vector<int32_t> _texel_triangle;  // per texel, -1 when uncovered
  std::vector<Vec3> _points;             // per texel, its object-space point (in bands once built)
  FlatRegions _flat;
  Vec3 _min{0.0f}, _max{0.0f};

  float _cell = 1.0f;
  int32_t _cells[3] = {1, 1, 1};
  std::vector<uint32_t> _cell_start;    // per cell (x fastest), plus one end marker
  std::vector<Entry> _entries;         // covered texels outside the flat stretches, ordered by cell
};

}  // namespace kel
