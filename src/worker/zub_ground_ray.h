#pragma once
#include <vector>

#include "platform/physics/physics.h"
#include "platform/scene/component.h"

/// The ground ray of ZUB_GroundView and ZUB_StayOnGround: every hit, from `height` above the
/// object's position along its own down axis, unlimited, all layers. Fills `hits`.
size_t ZUB_CastGroundRay(const kel::Component& self, float height, std::vector<kel::RaycastHit>& hits);
