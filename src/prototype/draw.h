#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/math.h"
#include "platform/mesh/mesh.h"
#include "platform/scene/component.h"
#include "platform/object/object.h"
#include "platform/scene/transform.h"
#include "prototype/checking_point_inside_polygon.h"

/// A work zone on the target's surface mesh: the vertices inside the polygon of marker objects
/// (found once, at the first tick) are lowered to `h2` where a ray hits within `r` of them. The
/// mesh lies in the target's local x-y plane with its height along local z; edits go into the
/// shared mesh, so every holder of it shows them.
class Draw : public kel::Component {
 public:
  kel::Ref<CheckingPointInsidePolygon> checkingPointInsidePolygon;
  kel::Ref<kel::Transform> target;
  std::vector<kel::Ref<kel::Transform>> polygonPointsTransform;
  float r = 1.0f;
  float h = 0.0f;
  float h2 = -0.5f;

  kel::Ref<kel::MeshHolder> oMeshHolder;
  std::shared_ptr<kel::Mesh> oMesh;
  std::shared_ptr<kel::Mesh> cMesh;
  std::vector<kel::Vec3> originalVertex;
  std::vector<kel::Vec3> vertex;
  std::vector<kel::Vec3> normals;
  std::vector<int32_t> indexesArea;

  /// Lowers the work-zone vertices within `r` (in the target's x-y plane) of a world point to h2.
  void DrawDynamic(const kel::Vec3& point);

  void FirstTick() override;
  void OnDestroy() override;

 private:
  void InitMesh();
  void SetHeight(float height);
  void CalculateWorkZone();
};
