/*
 * Passes a component's requests on to the scene, which it reaches through its owner. Routines,
 * delayed calls and enable changes therefore need a component that is already on an object.
 */
#include "platform/scene/component.h"

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace kel {

Component::~Component() = default;

Transform& Component::transform() const { return Owner().transform(); }

Scene& Component::GetScene() const {
  KEL_ASSERT(_owner, "GetScene() of a component that is on no object: make components with AddComponent, not new");
  return _owner->GetScene();
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  // Set before the scene is called, so code run by that call already reads the new value.
  _enabled = enabled;
  Scene& scene = GetScene();
  if (enabled) {
    // On a hidden object only the flag changes.
    if (_owner->IsShown()) scene.EnableComponent(*this);
  } else if (_live) {
    scene.DisableComponent(*this);
  }
}

void Component::StartRoutine(Routine routine) { GetScene().StartRoutine(*this, std::move(routine)); }

void Component::StopAllRoutines() { GetScene().StopRoutines(*this); }

void Component::CancelInvokes() { GetScene().CancelDelayedCalls(*this); }

}  // namespace kel
