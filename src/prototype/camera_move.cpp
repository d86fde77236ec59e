/*
 * Carries the camera along with its target, measuring the offset once and reapplying it every late
 * tick.
 */
#include "prototype/camera_move.h"

#include "platform/scene/registry.h"

void CameraMove::FirstTick() {
  if (cameraTransform && target) offset = cameraTransform->Position() - target->Position();
}

void CameraMove::LateTick() { Move(); }

void CameraMove::Move() {
  if (!cameraTransform || !target) return;
  const kel::Vec3 t = target->Position();
  // offset.y is measured but plays no part.
  cameraTransform->SetPosition(kel::Vec3(t.x + offset.x, cameraTransform->Position().y, t.z + offset.z));
}

