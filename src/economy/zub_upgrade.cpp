#include "economy/zub_upgrade.h"

#include <typeinfo>

#include "core/zub_signals_types.h"
#include "platform/compose/container.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_object.h"
#include "unit/zub_unit.h"

namespace {

/// True when `object`, or one of its active descendants, holds a component of exactly type T
/// (looked at depth first, the order of DoComponentAction).
template <class T>
bool HoldsExactly(const kel::SceneObject& object) {
  for (size_t i = 0; i < object.ComponentCount(); ++i) {
    const kel::Component* c = object.ComponentAt(i);
    if (typeid(*c) == typeid(T)) return true;
  }
  for (size_t i = 0; i < object.ChildCount(); ++i) {
    const kel::SceneObject* child = object.Child(i);
    if (child->ActiveSelf() && HoldsExactly<T>(*child)) return true;
  }
  return false;
}

}  // namespace

void ZUB_Upgrade::Inject(kel::Container& c) { _signal = c.Resolve<kel::SignalBus>(this); }

void ZUB_Upgrade::OnTriggerEnter(kel::Collider& other) {
  if (!_signal || !HoldsExactly<ZUB_Unit>(other.Owner())) return;
  _signal->Fire(ZUB_SignalGui(ZUB_DoGUI::open_shop));
}

