/*
 * Reshapes a shared mesh through a working copy of its vertices. The first tick fills the copy,
 * flattens it to h and stores the indices inside the marker polygon; DrawDynamic then edits those
 * entries and uploads the whole array. The indices refer to positions in vertex, so its order and
 * length must not change afterwards.
 */
#include "prototype/draw.h"

#include <cmath>
#include <string>

#include "platform/log/log.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

void Draw::FirstTick() {
  InitMesh();
  if (!oMesh) return;  // no target or no mesh: nothing to reshape
  SetHeight(h);
  CalculateWorkZone();
}

void Draw::InitMesh() {
  if (!target) return;
  oMeshHolder = target->Owner().GetComponent<kel::MeshHolder>();
  if (!oMeshHolder) return;
  oMesh = oMeshHolder->SharedMesh();
  if (!oMesh) return;
  cMesh = std::make_shared<kel::Mesh>();
  cMesh->name = "clone";
  cMesh->SetVertices(oMesh->Vertices());
  cMesh->SetTriangles(oMesh->Triangles());
  cMesh->SetNormals(oMesh->Normals());
  cMesh->SetUVs(oMesh->UVs());
  vertex = cMesh->Vertices();
  normals = cMesh->Normals();
  originalVertex = oMesh->Vertices();
}

void Draw::SetHeight(float height) {
  for (kel::Vec3& v : vertex) v.z = height;
  oMesh->SetVertices(vertex);
  oMesh->RecalculateNormals();
}

void Draw::CalculateWorkZone() {
  std::vector<kel::Vec3> corners;
  for (const kel::Ref<kel::Transform>& t : polygonPointsTransform) {
    // Mesh vertices are in the target's local space, so the markers must be brought there before
    // the two are compared.
    if (t) corners.push_back(target->InverseTransformPoint(t->Position()));
  }
  const std::vector<kel::Vec3> allPoints = vertex;
  if (checkingPointInsidePolygon) {
    indexesArea = checkingPointInsidePolygon->GetIndexesPointsInsidePolygon(corners, allPoints);
  }
  kel::log::Info(std::to_string(indexesArea.size()) + "count work zone");
}

void Draw::DrawDynamic(const kel::Vec3& point) {
  // oMesh stays null until InitMesh succeeds, so a call that comes before the first tick does
  // nothing.
  if (!oMesh || !target) return;
  const kel::Vec3 p = target->InverseTransformPoint(point);
  for (const int32_t k : indexesArea) {
    kel::Vec3& v = vertex[static_cast<size_t>(k)];
    // Distance ignores z, so already lowered vertices still match. One exactly r away is left
    // alone.
    if (r > std::sqrt((v.x - p.x) * (v.x - p.x) + (v.y - p.y) * (v.y - p.y))) v.z = h2;
  }
  oMesh->SetVertices(vertex);
}

void Draw::OnDestroy() {
  if (oMesh) SetHeight(h2);
}

