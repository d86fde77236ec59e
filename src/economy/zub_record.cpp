/*
 * Moves its object along the route in POINTS and opens the cash at the end. Wake takes the first
 * point, and Tick takes the next on each arrival.
 */
#include "economy/zub_record.h"

#include "core/list_extension.h"
#include "platform/scene/scene.h"

void ZUB_Record::Open() {
  if (kel::SceneObject* cash = CASH.Get()) cash->SetActive(true);
}

void ZUB_Record::Wake() { _current_point = ListExtension::Shift(POINTS); }

void ZUB_Record::Tick() {
  const kel::Transform* point = _current_point.Get();
  if (!point) return;
  const kel::Vec3 at = transform().Position();
  const kel::Vec3 to = point->Position();
  const kel::Vec3 d = to - at;
  const float step = kSpeed * GetScene().DeltaTime();
  const float distance = glm::length(d);
  // A point within one step is landed on exactly, which prevents overshooting and a division by
  // zero distance.
  transform().SetPosition(distance <= step ? to : at + d * (step / distance));
  if (!kel::Approximately(transform().Position(), to)) return;
  _current_point = ListExtension::Shift(POINTS);
  kel::Transform* next = _current_point.Get();
  if (!next) {
    Open();
    return;
  }
  // The turn ends at the next point's own rotation.
  _turn = kel::tween::RotateTo(transform(), next->Rotation(), kTurnTime);
}
