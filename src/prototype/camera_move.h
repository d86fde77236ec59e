#pragma once
#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/object/object.h"
#include "platform/scene/transform.h"
#include "prototype/move_system.h"

/// Keeps the camera at its first-tick horizontal offset from the target; its height stays.
class CameraMove : public kel::Component {
 public:
  kel::Vec3 offset{0.0f};
  kel::Ref<kel::Transform> cameraTransform;
  kel::Ref<kel::Transform> target;
  kel::Ref<MoveSystem> moveSystem;

  void FirstTick() override;
  void LateTick() override;

 private:
  void Move();
};
