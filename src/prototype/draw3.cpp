/*
 * Makes an entering object's mesh renderer visible; it is not hidden again here, and an object
 * without a renderer is passed over.
 */
#include "prototype/draw3.h"

#include "platform/physics/collider.h"
#include "platform/mesh/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

void Draw3::OnTriggerEnter(kel::Collider& other) {
  if (other.Owner().Layer() != 7) return;
  if (auto* renderer = other.Owner().GetComponent<kel::MeshRenderer>()) renderer->visible = true;
}

