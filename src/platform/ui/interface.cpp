/*
 * Forwards game code's questions to the scene's InterfaceEvents; without that system, the answers
 * are false and null.
 */
#include "platform/ui/interface.h"

#include "platform/ui/interface_events.h"

namespace kel {

bool PointerOverInterface(const Scene& scene) {
  const InterfaceEvents* events = scene.FindSystem<InterfaceEvents>();
  return events && events->PointerOver();
}

SceneObject* SelectedObject(const Scene& scene) {
  const InterfaceEvents* events = scene.FindSystem<InterfaceEvents>();
  return events ? events->Selected() : nullptr;
}

}  // namespace kel
