/*
 * Walks the object and its descendants to hide renderers at the first tick or, on command, to
 * destroy colliders.
 */
#include "prototype/test.h"

#include <vector>

#include "platform/physics/collider.h"
#include "platform/mesh/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

void Test::FirstTick() {
  std::vector<kel::MeshRenderer*> renderers;
  Owner().GetComponentsInChildren(renderers);
  for (kel::MeshRenderer* r : renderers) r->visible = false;
}

void Test::Test2() {
  std::vector<kel::Collider*> colliders;
  Owner().GetComponentsInChildren(colliders);
  // The colliders were gathered beforehand, so destroying them does not disturb the search through
  // the hierarchy.
  for (kel::Collider* c : colliders) GetScene().DestroyImmediate(c);
}

