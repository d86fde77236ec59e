/*
 * Opens the shop when an object carrying the unit type enters the trigger. OnTriggerEnter looks
 * the type up in the registry by name, and FindOfType searches the entering object for it.
 */
#include "economy/zub_upgrade.h"

#include <typeindex>

#include "core/zub_signals_types.h"
#include "platform/compose/container.h"
#include "platform/physics/collider.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

namespace {

/// A component of exactly `type` on `object`, else on its active descendants depth first (the
/// order of DoComponentAction).
kel::Component* FindOfType(const kel::SceneObject& object, std::type_index type) {
  for (size_t i = 0; i < object.ComponentCount(); ++i) {
    kel::Component* c = object.ComponentAt(i);
    // Compares the dynamic type, so a class derived from the wanted one does not match.
    if (std::type_index(typeid(*c)) == type) return c;
  }
  for (size_t i = 0; i < object.ChildCount(); ++i) {
    const kel::SceneObject* child = object.Child(i);
    // An inactive child hides its whole subtree from the search.
    if (!child->ActiveSelf()) continue;
    if (kel::Component* c = FindOfType(*child, type)) return c;
  }
  return nullptr;
}

}  // namespace

void ZUB_Upgrade::Inject(kel::Container& c) { _signal = c.Resolve<kel::SignalBus>(this); }

void ZUB_Upgrade::OnTriggerEnter(kel::Collider& other) {
  const kel::ComponentType* unit = kel::Registry::Instance().Find(kUnitType);
  // If the name is not registered, nothing opens.
  if (!unit || !_signal) return;
  if (!FindOfType(other.Owner(), unit->type)) return;
  _signal->Fire(ZUB_SignalGui(ZUB_DoGUI::open_shop));
}

