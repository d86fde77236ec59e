#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"

/// Winding-number test of points against a polygon. Both the polygon and the points use their
/// vectors' x and negated y; z is ignored.
class CheckingPointInsidePolygon : public kel::Component {
 public:
  /// The polygon, in path order. Every call of GetIndexesPointsInsidePolygon appends to it.
  std::vector<kel::Vec2> polygonPoints;

  /// Appends `polygon` to polygonPoints, then returns the indices of the points of `allPoints`
  /// inside the whole (joined) polygon.
  std::vector<int32_t> GetIndexesPointsInsidePolygon(const std::vector<kel::Vec3>& polygon,
                                                     const std::vector<kel::Vec3>& allPoints);
  /// Non-zero winding of polygonPoints around the point; an edge counts when it crosses the
  /// point's height half-open (A.y <= y < B.y upwards, B.y <= y < A.y downwards).
  bool Contains(float _pointX, float _pointY) const;
  /// Positive left of the directed edge, negative right of it, zero on its line.
  static float isLeft(float _startX, float _startY, float _endX, float _endY, float _pointX, float _pointY);
};
