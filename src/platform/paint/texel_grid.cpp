/*
 * Maps each texel of a mesh's texture to the triangle and object-space point under its centre,
 * then groups the points for spatial lookup. Build fills the owner table first, derives the points
 * and their bounds from it, passes them to the flat regions, and sorts the covered texels left
 * over into cells. The queries read that stored state, so they give useful answers only after
 * Build. The points are stored row by row while Build works and are rearranged into bands as its
 * last step.
 */
#include "platform/paint/texel_grid.h"

#include <algorithm>
#include <cmath>

namespace kel {

namespace {

// Texel centres exactly on an edge shared by two triangles belong to the first one listed; the
// tolerance only keeps rounding from dropping such centres from both.
constexpr double kEdgeTolerance = 1e-9;
// About this many texels share a bucket on a flat stretch of surface.
constexpr double kTexelsPerCellSide = 8.0;

}  // namespace

// Each weight is a signed area ratio, so either winding works. With texture corners (0,0), (1,0),
// (0,1) and a 4 x 4 texture, texel (1, 0) has its centre at (0.375, 0.125) and gets weights 0.5,
// 0.375, 0.125. The weights are written even when the centre is outside and the result is false;
// TriangleMap relies on that. Only a zero area leaves them untouched.
bool TexelGrid::Barycentric(int32_t triangle, int32_t x, int32_t y, double bary[3]) const {
  const size_t t = static_cast<size_t>(triangle) * 3;
  const Vec2& a = _uvs[static_cast<size_t>(_triangles[t])];
  const Vec2& b = _uvs[static_cast<size_t>(_triangles[t + 1])];
  const Vec2& c = _uvs[static_cast<size_t>(_triangles[t + 2])];
  const double px = (x + 0.5) / _width, py = (y + 0.5) / _height;
  const double ax = a.x, ay = a.y, bx = b.x, by = b.y, cx = c.x, cy = c.y;
  const double area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
  if (area == 0.0) return false;
  bary[0] = ((bx - px) * (cy - py) - (by - py) * (cx - px)) / area;
  bary[1] = ((cx - px) * (ay - py) - (cy - py) * (ax - px)) / area;
  bary[2] = 1.0 - bary[0] - bary[1];
  return bary[0] >= -kEdgeTolerance && bary[1] >= -kEdgeTolerance && bary[2] >= -kEdgeTolerance;
}

bool TexelGrid::Point(int32_t texel, Vec3& point, Vec3* normal) const {
  if (texel < 0 || texel >= _width * _height) return false;
  const int32_t tri = _texel_triangle[static_cast<size_t>(texel)];
  if (tri < 0) return false;
  point = _points[PointIndex(texel % _width, texel / _width)];
  if (normal) {
    double bary[3];
    // The result can be ignored: Build made this triangle the owner only after the same test
    // passed.
    Barycentric(tri, texel % _width, texel / _width, bary);
    const size_t t = static_cast<size_t>(tri) * 3;
    const size_t i0 = static_cast<size_t>(_triangles[t]), i1 = static_cast<size_t>(_triangles[t + 1]),
                 i2 = static_cast<size_t>(_triangles[t + 2]);
    const auto b0 = static_cast<float>(bary[0]), b1 = static_cast<float>(bary[1]), b2 = static_cast<float>(bary[2]);
    // Vertex normals are blended only when there is one per vertex; otherwise the face normal is
    // used, and its direction follows the winding.
    Vec3 n = _normals.size() == _vertices.size() ? _normals[i0] * b0 + _normals[i1] * b1 + _normals[i2] * b2
                                                 : glm::cross(_vertices[i1] - _vertices[i0], _vertices[i2] - _vertices[i0]);
    // Opposing normals or a collapsed triangle can give zero length, which must not be divided by.
    const float len = glm::length(n);
    *normal = len > 0.0f ? n / len : Vec3(0, 1, 0);
  }
  return true;
}

// Expresses the owning triangle's surface as origin + du * x + dv * y in texel coordinates. The
// caller must pass a texel inside the texture, as there is no range check.
bool TexelGrid::TriangleMap(int32_t x, int32_t y, FlatRegions::Region& out) const {
  const int32_t tri = _texel_triangle[static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)];
  if (tri < 0) return false;
  const size_t t = static_cast<size_t>(tri) * 3;
  const glm::dvec3 v[3] = {glm::dvec3(_vertices[static_cast<size_t>(_triangles[t])]),
                           glm::dvec3(_vertices[static_cast<size_t>(_triangles[t + 1])]),
                           glm::dvec3(_vertices[static_cast<size_t>(_triangles[t + 2])])};
  // The triangle's points at texel (x, y) and its two neighbours; the map is affine in between.
  glm::dvec3 p[3];
  // The neighbours may lie outside the triangle or the texture; their weights then extrapolate its
  // plane, so the inside test's result is ignored.
  const int32_t at[3][2] = {{x, y}, {x + 1, y}, {x, y + 1}};
  for (int k = 0; k < 3; ++k) {
    double bary[3] = {0.0, 0.0, 0.0};
    Barycentric(tri, at[k][0], at[k][1], bary);
    p[k] = v[0] * bary[0] + v[1] * bary[1] + v[2] * bary[2];
  }
  out.du = p[1] - p[0];
  out.dv = p[2] - p[0];
  out.origin = p[0] - out.du * static_cast<double>(x) - out.dv * static_cast<double>(y);
  // One sum is enough: a NaN or infinity in any component, including those of du and dv, carries
  // through to it.
  return std::isfinite(out.origin.x + out.origin.y + out.origin.z);
}

void TexelGrid::Build(const Mesh& mesh, int32_t width, int32_t height) {
  _width = width;
  _height = height;
  _vertices = mesh.Vertices();
  _normals = mesh.Normals();
  _uvs = mesh.UVs();
  _triangles = mesh.Triangles();
  _texel_triangle.assign(static_cast<size_t>(width) * static_cast<size_t>(height), -1);
  _covered = 0;
  // Without one texture coordinate per vertex no triangle is used, and the rest of Build runs
  // through with nothing covered.
  if (_uvs.size() != _vertices.size()) _triangles.clear();

  double covered_area = 0.0;  // object-space area of the triangles that cover texels
  const auto triangle_count = static_cast<int32_t>(_triangles.size() / 3);
  for (int32_t tri = 0; tri < triangle_count; ++tri) {
    const size_t t = static_cast<size_t>(tri) * 3;
    bool valid = true;
    for (int k = 0; k < 3; ++k) {
      valid = valid && _triangles[t + k] >= 0 && static_cast<size_t>(_triangles[t + k]) < _vertices.size();
    }
    if (!valid) continue;
    const Vec2 uv[3] = {_uvs[static_cast<size_t>(_triangles[t])], _uvs[static_cast<size_t>(_triangles[t + 1])],
                        _uvs[static_cast<size_t>(_triangles[t + 2])]};
    // The box holds the texels whose centres may be inside. At width 4, u from 0.25 to 0.75 gives
    // 0.5 and 2.5, hence texels 1 to 2. The small slack only widens the box; Barycentric decides.
    const double umin = std::min({uv[0].x, uv[1].x, uv[2].x}), umax = std::max({uv[0].x, uv[1].x, uv[2].x});
    const double vmin = std::min({uv[0].y, uv[1].y, uv[2].y}), vmax = std::max({uv[0].y, uv[1].y, uv[2].y});
    // Texel x's centre sits at u = (x + 0.5) / width.
    const double fx0 = std::ceil(umin * width - 0.5 - 1e-6), fx1 = std::floor(umax * width - 0.5 + 1e-6);
    const double fy0 = std::ceil(vmin * height - 0.5 - 1e-6), fy1 = std::floor(vmax * height - 0.5 + 1e-6);
    // Tested as doubles, because converting an out-of-range value to an integer is undefined.
    if (!(fx1 >= 0.0 && fy1 >= 0.0 && fx0 < width && fy0 < height)) continue;  // also catches NaN
    const auto x0 = static_cast<int32_t>(std::max(0.0, fx0)), x1 = static_cast<int32_t>(std::min<double>(width - 1, fx1));
    const auto y0 = static_cast<int32_t>(std::max(0.0, fy0)), y1 = static_cast<int32_t>(std::min<double>(height - 1, fy1));
    int32_t taken = 0;
    double bary[3];
    for (int32_t y = y0; y <= y1; ++y) {
      for (int32_t x = x0; x <= x1; ++x) {
        int32_t& owner = _texel_triangle[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        if (owner >= 0 || !Barycentric(tri, x, y, bary)) continue;
        owner = tri;
        ++taken;
      }
    }
    if (taken > 0) {
      const Vec3& a = _vertices[static_cast<size_t>(_triangles[t])];
      const Vec3& b = _vertices[static_cast<size_t>(_triangles[t + 1])];
      const Vec3& c = _vertices[static_cast<size_t>(_triangles[t + 2])];
      covered_area += 0.5 * static_cast<double>(glm::length(glm::cross(b - a, c - a)));
      _covered += taken;
    }
  }

  // Every covered texel's point, by barycentric interpolation of its triangle.
  _points.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Vec3(0.0f));
  // The bounds enclose texel points, not vertices, so they can be smaller than the mesh.
  bool first = true;
  for (int32_t i = 0; i < width * height; ++i) {
    const int32_t tri = _texel_triangle[static_cast<size_t>(i)];
    if (tri < 0) continue;
    double bary[3];
    Barycentric(tri, i % width, i / width, bary);
    const size_t t = static_cast<size_t>(tri) * 3;
    const auto b0 = static_cast<float>(bary[0]), b1 = static_cast<float>(bary[1]), b2 = static_cast<float>(bary[2]);
    const Vec3 p = _vertices[static_cast<size_t>(_triangles[t])] * b0 + _vertices[static_cast<size_t>(_triangles[t + 1])] * b1 +
                   _vertices[static_cast<size_t>(_triangles[t + 2])] * b2;
    _points[static_cast<size_t>(i)] = p;
    _min = first ? p : glm::min(_min, p);
    _max = first ? p : glm::max(_max, p);
    first = false;
  }
  if (first) _min = _max = Vec3(0.0f);
  _flat.Build(width, height, _points, _texel_triangle,
              [this](int32_t x, int32_t y, FlatRegions::Region& out) { return TriangleMap(x, y, out); });

  // The buckets, of the texels outside the flat stretches: cells of about kTexelsPerCellSide
  // texel spacings.
  _entries.clear();
  _entries.reserve(static_cast<size_t>(_covered - _flat.FlatTexels()));
  for (int32_t i = 0; i < width * height; ++i) {
    const int32_t x = i % width, y = i / width;
    if (_texel_triangle[static_cast<size_t>(i)] < 0 || _flat.IsFlat(x, y)) continue;
    _entries.push_back(Entry{_points[static_cast<size_t>(i)], static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
  }
  // Average distance between texels: an area of 4 over 10000 texels gives 0.02, hence cells of
  // 0.16.
  const double spacing = _covered > 0 ? std::sqrt(covered_area / _covered) : 0.0;
  const Vec3 extent = _max - _min;
  const float largest = std::max({extent.x, extent.y, extent.z});
  _cell = static_cast<float>(spacing * kTexelsPerCellSide);
  // The negated test also catches NaN. A cell that is tiny against the extent becomes a 64th of
  // the largest side, or 1 when all points coincide.
  if (!(_cell > largest * 1e-4f)) _cell = largest > 0.0f ? largest / 64.0f : 1.0f;
  // Bounds the memory for cells when the surface is thin within a large box. With 1000 covered
  // texels the cap is 2000: a 10 x 10 x 10 extent with cell 0.5 needs 8000 cells, and three
  // enlargements bring it to 11 per axis, 1331 in all.
  const double cap = std::max(64.0, 2.0 * _covered);
  for (;;) {
    double total = 1.0;
    for (int k = 0; k < 3; ++k) {
      _cells[k] = std::max(1, static_cast<int32_t>(std::ceil(extent[k] / _cell)));
      total *= _cells[k];
    }
    if (total <= cap) break;
    _cell *= 1.25f;
  }
  BuildBuckets();

  // From here on the points lie in bands of kBand columns (see PointIndex), so a stamp's rim,
  // a few texels of each of many rows, reads a few neighbouring pages instead of one a row.
  std::vector<Vec3> banded(static_cast<size_t>((width + kBand - 1) / kBand) * kBand * static_cast<size_t>(height),
                           Vec3(0.0f));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      banded[PointIndex(x, y)] = _points[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
  }
  _points = std::move(banded);
}

// Needs _entries, _min, _cell and _cells to be final. Counts are stored one slot ahead, so after
// summing, cell c owns entries _cell_start[c] up to _cell_start[c + 1]: counts 2, 0, 3 become 0,
// 2, 2, 5.
void TexelGrid::BuildBuckets() {
  // Counting sort of the texels (already in texel order) by cell: stable, so deterministic.
  const size_t n = _entries.size();
  std::vector<uint32_t> cell_of(n);
  _cell_start.assign(static_cast<size_t>(CellCount()) + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    int32_t c[3];
    for (int k = 0; k < 3; ++k) {
      // A point on the upper bound can compute an index one past the end; the clamp puts it in the
      // last cell.
      c[k] = std::clamp(static_cast<int32_t>((_entries[i].point[k] - _min[k]) / _cell), 0, _cells[k] - 1);
    }
    cell_of[i] = static_cast<uint32_t>((c[2] * _cells[1] + c[1]) * _cells[0] + c[0]);
    ++_cell_start[cell_of[i] + 1];
  }
  for (size_t c = 1; c < _cell_start.size(); ++c) _cell_start[c] += _cell_start[c - 1];
  // A separate copy serves as write positions, since advancing _cell_start itself would destroy
  // the ranges ForEachCell reads.
  std::vector<uint32_t> next(_cell_start.begin(), _cell_start.end() - 1);
  std::vector<Entry> sorted(n);
  for (size_t i = 0; i < n; ++i) sorted[next[cell_of[i]]++] = _entries[i];
  _entries = std::move(sorted);
}

bool TexelGrid::Bounds(Vec3& min, Vec3& max) const {
  if (_covered == 0) return false;
  min = _min;
  max = _max;
  return true;
}

// The bounds include flat texels, so a hit may span only empty cells. A box merely touching the
// bounds counts as a hit, and on a miss `out` may be partly written.
bool TexelGrid::CellRange(const Vec3& min, const Vec3& max, Range& out) const {
  if (_covered == 0) return false;
  for (int k = 0; k < 3; ++k) {
    if (!(max[k] >= _min[k] && min[k] <= _max[k])) return false;  // also false for NaN
    const float lo = (min[k] - _min[k]) / _cell, hi = (max[k] - _min[k]) / _cell;
    // Limits are applied before the conversion, so huge boxes cannot overflow. With cells of 2
    // starting at 0 and five per axis, a box from 3 to 7 gives cells 1 to 3.
    out.lo[k] = lo <= 0.0f ? 0 : static_cast<int32_t>(std::min(lo, static_cast<float>(_cells[k] - 1)));
    out.hi[k] = hi >= static_cast<float>(_cells[k] - 1) ? _cells[k] - 1 : static_cast<int32_t>(std::max(hi, 0.0f));
  }
  return true;
}

}  // namespace kel
