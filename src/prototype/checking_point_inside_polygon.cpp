/*
 * Finds points inside a polygon by summing signed edge crossings. The outline is kept in the
 * component, so callers that share one also share its accumulated corners.
 */
#include "prototype/checking_point_inside_polygon.h"

#include "platform/scene/registry.h"

float CheckingPointInsidePolygon::isLeft(float _startX, float _startY, float _endX, float _endY, float _pointX,
                                         float _pointY) {
  return (_endX - _startX) * (_pointY - _startY) - (_endY - _startY) * (_pointX - _startX);
}

bool CheckingPointInsidePolygon::Contains(float _pointX, float _pointY) const {
  const size_t n = polygonPoints.size();
  if (n == 0) return false;
  int winding = 0;
  for (size_t i = 1; i <= n; ++i) {
    const kel::Vec2& a = polygonPoints[i - 1];
    // The last corner joins back to the first, so the path need not repeat it.
    const kel::Vec2& b = polygonPoints[i == n ? 0 : i];
    const float l = isLeft(a.x, a.y, b.x, b.y, _pointX, _pointY);
    // For the square (0,0), (2,0), (2,2), (0,2) and point (1,1), only the right edge counts: it
    // rises and l is 2, so winding is 1. For (3,1) its l is -2 and winding stays 0.
    if (a.y <= _pointY) {
      if (b.y > _pointY && l > 0.0f) ++winding;
    } else if (b.y <= _pointY && l < 0.0f) {
      --winding;
    }
  }
  return winding != 0;
}

std::vector<int32_t> CheckingPointInsidePolygon::GetIndexesPointsInsidePolygon(const std::vector<kel::Vec3>& polygon,
                                                                             const std::vector<kel::Vec3>& allPoints) {
  std::vector<int32_t> result;
  for (const kel::Vec3& p : polygon) polygonPoints.emplace_back(p.x, -p.y);
  for (size_t i = 0; i < allPoints.size(); ++i) {
    const kel::Vec3& w = allPoints[i];
    if (Contains(w.x, -w.y)) result.push_back(static_cast<int32_t>(i));
  }
  return result;
}

