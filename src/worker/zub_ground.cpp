/*
 * Tags the collider on its own object, if there is one, for ZUB_GroundView to find.
 */
#include "worker/zub_ground.h"

#include "platform/physics/collider.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

void ZUB_Ground::Wake() {
  if (auto* collider = Owner().GetComponent<kel::Collider>()) collider->SetTag("GROUND");
}

