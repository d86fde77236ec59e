#pragma once
#include <vector>

#include "platform/scene/component.h"
#include "platform/object/object.h"
#include "platform/scene/transform.h"
#include "prototype/checking_point_inside_polygon.h"

/// Logs which of its points lie inside its polygon, at its first tick: "start:", each index of a
/// point inside on its own line, then "end". World x and y are used as they stand.
class Test2 : public kel::Component {
 public:
  kel::Ref<CheckingPointInsidePolygon> checkingPoint;
  std::vector<kel::Ref<kel::Transform>> polygonPointsTransform;
  std::vector<kel::Ref<kel::Transform>> pointsTransform;

  void FirstTick() override;
};
