/*
 * Runs the polygon test once on marker positions and logs the resulting indices.
 */
#include "prototype/test2.h"

#include <string>

#include "platform/log/log.h"
#include "platform/scene/registry.h"

void Test2::FirstTick() {
  std::vector<kel::Vec3> corners, points;
  for (const auto& t : polygonPointsTransform) {
    if (t) corners.push_back(t->Position());
  }
  for (const auto& t : pointsTransform) {
    // Null markers are skipped and shift later indices: if the second of three is null, the third
    // is logged as 1.
    if (t) points.push_back(t->Position());
  }
  if (!checkingPoint) return;
  const std::vector<int32_t> inside = checkingPoint->GetIndexesPointsInsidePolygon(corners, points);
  kel::log::Info("start:");
  for (const int32_t i : inside) kel::log::Info(std::to_string(i));
  kel::log::Info("end");
}

