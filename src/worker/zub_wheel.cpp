/*
 * Measures travel from the position stored at the last turn and adds it to the local z angle.
 */
#include "worker/zub_wheel.h"

#include "platform/scene/registry.h"

void ZUB_Wheel::Wake() {
  _transform = &transform();
  _current_pos = _transform->Position();
}

void ZUB_Wheel::Tick() {
  if (!_transform) return;
  const kel::Vec3 p = _transform->Position();
  // Moves too small to count keep the old stored position, so they add up until they do.
  if (kel::Approximately(p, _current_pos)) return;
  const float d = glm::distance(p, _current_pos);
  kel::Vec3 euler = _transform->LocalEuler();
  euler.z += d / RAD * 57.29578f * -3.14f;
  _transform->SetLocalEuler(euler);
  _current_pos = p;
}

