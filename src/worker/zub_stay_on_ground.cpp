/*
 * Looks for ground once, lifts the object above the highest hit and tweens it down to that point,
 * then shakes its scale when the tween completes; with no hit the object stays where it was.
 */
#include "worker/zub_stay_on_ground.h"

#include <vector>

#include "platform/motion/tween.h"
#include "platform/physics/physics.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "worker/zub_ground_ray.h"

void ZUB_StayOnGround::FirstTick() {
  _complete = true;
  const kel::Vec3 p = transform().Position();
  std::vector<kel::RaycastHit> hits;
  if (ZUB_CastGroundRay(*this, ADDITIONAL_HEIGH, hits) == 0) return;
  float best = -1e9f;
  for (const kel::RaycastHit& hit : hits) {
    if (hit.point.y > best) best = hit.point.y;
  }
  const kel::Vec3 landing(p.x, best, p.z);
  transform().SetPosition(landing + kel::Vec3(0, 1, 0) * ADDITIONAL_HEIGH);
  // The callback runs later, when the component may be destroyed, so it captures a reference it
  // can test.
  kel::Ref<ZUB_StayOnGround> self(this);
  kel::tween::MoveTo(transform(), landing, 0.15f).OnComplete([self] {
    if (self) self->OnLanded();
  });
}

void ZUB_StayOnGround::OnLanded() { kel::tween::ShakeScale(transform(), 0.65f, 1.0f, 10, 90.0f, true); }

