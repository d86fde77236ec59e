#include "platform/ui/interface.h"

namespace kel {

// This build has no interface elements that take the pointer, so nothing is ever over one or
// selected.
bool PointerOverInterface(const Scene&) { return false; }
SceneObject* SelectedObject(const Scene&) { return nullptr; }

}  // namespace kel
