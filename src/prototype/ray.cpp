/*
 * Casts a ray along the object's local down axis each physics tick and hands the hit point to
 * Draw. The debug line is yellow on a hit and white on a miss.
 */
#include "prototype/ray.h"

#include "platform/physics/physics.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace {
constexpr kel::Color kYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr kel::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

void Ray::PhysicsTick() {
  const kel::Vec3 origin = transform().Position();
  const kel::Vec3 down = transform().TransformDirection(kel::Vec3(0, -1, 0));
  // 1 << n for a layer number outside 0..31 would be undefined; such a ray hits nothing.
  const uint32_t mask = layerNumber >= 0 && layerNumber < 32 ? 1u << layerNumber : 0u;
  kel::RaycastHit hit;
  // Layer 3, for example, gives mask 8. A zero mask skips the cast altogether.
  if (mask != 0 && GetScene().System<kel::Physics>().Raycast(origin, down, hit, kel::kInfinity, mask)) {
    if (draw) draw->DrawDynamic(hit.point);
    GetScene().Debug().Ray(origin, down * hit.distance, kYellow);
  } else {
    // A miss has no hit distance to scale by, so the line gets a fixed length.
    GetScene().Debug().Ray(origin, down * 1000.0f, kWhite);
  }
}

bool Ray::CheckSettings(std::string& error) {
  if (layerNumber >= 0 && layerNumber < 32) return true;
  error = "layerNumber " + std::to_string(layerNumber) + " is not a layer (0 to 31)";
  return false;
}

