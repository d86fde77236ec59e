#include "platform/draw/closed_surface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace kel {
namespace {

// The bits of a position, so corners at exactly the same place compare equal.
struct Key {
  uint32_t x, y, z;
  bool operator<(const Key& o) const { return x != o.x ? x < o.x : y != o.y ? y < o.y : z < o.z; }
  bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
};

Key KeyOf(const Vec3& p) {
  // +0.0f folds -0 into 0: both are the same place.
  const float c[3] = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
  Key k;
  std::memcpy(&k.x, &c[0], 4);
  std::memcpy(&k.y, &c[1], 4);
  std::memcpy(&k.z, &c[2], 4);
  return k;
}

}  // namespace

bool IsClosedSurface(const Mesh& mesh) {
  const std::vector<Vec3>& v = mesh.Vertices();
  const std::vector<int32_t>& t = mesh.Triangles();
  if (t.size() < 12 || t.size() % 3 != 0) return false;  // fewer than four triangles enclose nothing
  for (int32_t i : t)
    if (i < 0 || static_cast<size_t>(i) >= v.size()) return false;
  // One number per distinct position.
  std::vector<std::pair<Key, uint32_t>> keys(v.size());
  for (size_t i = 0; i < v.size(); ++i) keys[i] = {KeyOf(v[i]), static_cast<uint32_t>(i)};
  std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<uint32_t> place(v.size());
  uint32_t distinct = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0 && !(keys[i].first == keys[i - 1].first)) ++distinct;
    place[keys[i].second] = distinct;
  }
  // Every edge as it runs, and every edge reversed: a closed, consistently wound surface has the
  // same two lists.
  std::vector<uint64_t> runs, reversed;
  runs.reserve(t.size());
  reversed.reserve(t.size());
  double volume = 0.0;
  for (size_t i = 0; i < t.size(); i += 3) {
    const uint32_t c[3] = {place[static_cast<size_t>(t[i])], place[static_cast<size_t>(t[i + 1])],
                           place[static_cast<size_t>(t[i + 2])]};
    for (int k = 0; k < 3; ++k) {
      const uint64_t a = c[k], b = c[(k + 1) % 3];
      runs.push_back(a << 32 | b);
      reversed.push_back(b << 32 | a);
    }
    const Vec3& p0 = v[static_cast<size_t>(t[i])];
    const Vec3& p1 = v[static_cast<size_t>(t[i + 1])];
    const Vec3& p2 = v[static_cast<size_t>(t[i + 2])];
    volume += static_cast<double>(glm::dot(p0, glm::cross(p1, p2)));
  }
  std::sort(runs.begin(), runs.end());
  std::sort(reversed.begin(), reversed.end());
  return runs == reversed && volume > 0.0;
}

}  // namespace kel
