/*
 * Gathers the hits below an object from a raised origin, so that a surface somewhat above its
 * position is still found.
 */
#include "worker/zub_ground_ray.h"

#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

size_t ZUB_CastGroundRay(const kel::Component& self, float height, std::vector<kel::RaycastHit>& hits) {
  const kel::Transform& t = self.transform();
  // Raised along world up, whatever the object's tilt: y 2 with height 5 starts at 7.
  const kel::Vec3 origin = t.Position() + kel::Vec3(0, 1, 0) * height;
  const kel::Vec3 down = t.TransformDirection(kel::Vec3(0, -1, 0));
  return self.GetScene().System<kel::Physics>().RaycastAll(origin, down, hits, kel::kInfinity, kel::kAllLayers);
}
