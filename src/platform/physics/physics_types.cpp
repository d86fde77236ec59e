/*
 * Registers the physics component types by name and ties each setting name to the public member
 * that holds its value. The names are the keys scene files use, so renaming one breaks files that
 * contain it.
 */
#include "platform/physics/physics_types.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/settings/settings.h"

namespace kel {

void RegisterPhysicsTypes(Registry& registry) {
  registry.Add<BoxCollider>("BoxCollider", {
      Setting("size", &BoxCollider::size),
      Setting("center", &BoxCollider::center),
      Setting("is_trigger", &BoxCollider::is_trigger),
  });
  registry.Add<CapsuleCollider>("CapsuleCollider", {
      Setting("radius", &CapsuleCollider::radius),
      Setting("height", &CapsuleCollider::height),
      Setting("center", &CapsuleCollider::center),
      Setting("is_trigger", &CapsuleCollider::is_trigger),
  });
  // Unlike the colliders here, the mover gets no "is_trigger" setting, so that name is not
  // available on it.
  registry.Add<CharacterMover>("CharacterMover", {
      Setting("radius", &CharacterMover::radius),
      Setting("height", &CharacterMover::height),
      Setting("center", &CharacterMover::center),
  });
  // There is no size to set: the shape comes from the MeshHolder on the same object, scaled with
  // it.
  registry.Add<MeshCollider>("MeshCollider", {
      Setting("center", &MeshCollider::center),
      Setting("is_trigger", &MeshCollider::is_trigger),
  });
  registry.Add<SphereCollider>("SphereCollider", {
      Setting("radius", &SphereCollider::radius),
      Setting("center", &SphereCollider::center),
      Setting("is_trigger", &SphereCollider::is_trigger),
  });
}

}  // namespace kel
