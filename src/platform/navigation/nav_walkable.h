#pragma once
#include "platform/scene/component.h"

namespace kel {

/// Marks its object's geometry as ground for the navigation mesh: the object's MeshHolder mesh,
/// or else its BoxCollider's box (then only faces flat enough to walk on become ground).
/// Read when the mesh is built; no settings.
class NavWalkable final : public Component {};

}  // namespace kel
