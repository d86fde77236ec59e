#pragma once
// What game code asks the interface: is the pointer over it, and what is selected.

#include "platform/scene/scene.h"

namespace kel {

/// True when the first touch (or the mouse while its button is held) is over a shown raycast
/// target, as found by the scene's interface pass of this frame; false in a scene without one.
bool PointerOverInterface(const Scene& scene);
/// The selected button's object, or null (nothing selected, hidden or destroyed).
SceneObject* SelectedObject(const Scene& scene);

}  // namespace kel
