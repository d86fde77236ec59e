#pragma once
#include <vector>

#include "platform/math/math.h"

namespace kel {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

struct DebugLine {
  Vec3 from;
  Vec3 to;
  Color color;
};

/// Lines drawn for developers this frame; the list is cleared at the start of every frame.
class DebugDraw {
 public:
  void Line(const Vec3& from, const Vec3& to, const Color& color) { _lines.push_back({from, to, color}); }
  /// A line from `from` along `dir` (its length is the line's length).
  void Ray(const Vec3& from, const Vec3& dir, const Color& color) { Line(from, from + dir, color); }
  const std::vector<DebugLine>& Lines() const { return _lines; }
  void Clear() { _lines.clear(); }

 private:
  std::vector<DebugLine> _lines;
};

}  // namespace kel
