#pragma once
#include <memory>

#include "platform/physics/collider.h"

namespace kel {

/// The triangles of the object's MeshHolder mesh, taken when the collider is enabled. Later edits
/// of the mesh do not move the collider until Rebuild(). Two mesh colliders never touch each
/// other. Settings: "center", "is_trigger".
class MeshCollider : public Collider {
 public:
  ShapeDesc Describe(const Vec3& scale) const override;
  /// Takes the mesh's current triangles at the next physics step or query.
  void Rebuild();
  void OnEnable() override;
  /// A scene file's MeshCollider needs a MeshHolder on its object.
  bool CheckSettings(std::string& error) override;

 private:
  std::shared_ptr<Mesh> _mesh;
  uint64_t _version = 0;
};

}  // namespace kel
