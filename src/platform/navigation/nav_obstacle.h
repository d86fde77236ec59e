#pragma once
#include "platform/scene/component.h"

namespace kel {

/// Marks its object's geometry (MeshHolder mesh, or else BoxCollider box) as an obstacle: the
/// navigation mesh leaves out the ground under and around it, by the agents' radius. Read when
/// the mesh is built; no settings.
class NavObstacle final : public Component {};

}  // namespace kel
