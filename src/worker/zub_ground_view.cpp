/*
 * Moves the object vertically to the highest tagged hit of the ground ray, leaving x and z alone;
 * with no hit it stays put.
 */
#include "worker/zub_ground_view.h"

#include "platform/physics/collider.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "worker/zub_ground_ray.h"

void ZUB_GroundView::Tick() {
  const kel::Vec3 p = transform().Position();
  if (ZUB_CastGroundRay(*this, ADDITIONAL_HEIGH, _hits) == 0) return;
  float best = -1e9f;
  for (const kel::RaycastHit& hit : _hits) {
    if (hit.collider->CompareTag("GROUND") && hit.point.y > best) best = hit.point.y;
  }
  // The untouched start value means that hits came back but none was tagged: height 0.
  const float h = best == -1e9f ? 0.0f : best;
  transform().SetPosition(kel::Vec3(p.x, h, p.z));
}

