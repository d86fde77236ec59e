/*
 * Takes a shared reference to the MeshHolder's mesh on enable or rebuild, records the mesh's
 * version at that moment, and describes both to the physics world as a shape. Rebuild on an
 * inactive collider only updates these two fields; on an active one it goes on to
 * Physics::Refresh.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/mesh/mesh.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

namespace kel {

ShapeDesc MeshCollider::Describe(const Vec3& scale) const {
  ShapeDesc d;
  // Three indices make one triangle, so with fewer than three the default description goes back.
  if (!_mesh || _mesh->Triangles().size() < 3) return d;
  d.kind = ShapeDesc::Kind::mesh;
  d.dims = scale;
  d.mesh = _mesh.get();
  d.mesh_version = _version;
  return d;
}

void MeshCollider::Rebuild() {
  auto* holder = Owner().GetComponent<MeshHolder>();
  _mesh = holder ? holder->SharedMesh() : nullptr;
  _version = _mesh ? _mesh->Version() : 0;
  if (IsActiveAndEnabled()) GetScene().System<Physics>().Refresh(*this);
}

void MeshCollider::OnEnable() {
  auto* holder = Owner().GetComponent<MeshHolder>();
  _mesh = holder ? holder->SharedMesh() : nullptr;
  _version = _mesh ? _mesh->Version() : 0;
  if (!_mesh || _mesh->Triangles().size() < 3) {
    log::Warning("MeshCollider on \"" + Owner().Name() + "\" has no mesh to collide with (no MeshHolder or no triangles)");
  }
  // The mesh is taken before the base class runs, so a Describe call made from there on already
  // sees it.
  Collider::OnEnable();
}

bool MeshCollider::CheckSettings(std::string& error) {
  if (Owner().GetComponent<MeshHolder>()) return true;
  error = "MeshCollider needs a MeshHolder on the same object";
  return false;
}

}  // namespace kel
