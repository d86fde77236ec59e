#pragma once
#include <cstdint>
#include <string>

#include "economy/zub_pick_up.h"
#include "platform/math/math.h"
#include "platform/physics/collider.h"
#include "platform/scene/component.h"
#include "platform/scene/routine.h"
#include "platform/scene/transform.h"

/// A money item lying in the world. The first money pick-up that touches it takes it: the item
/// switches its trigger off, flies on an arc to `_ADD_H` above the (moving) pick-up, adds its
/// value there and is destroyed one frame after arriving.
class ZUB_Stuf : public kel::Component {
 public:
  int32_t NUM = 0;
  float ADD_H = 1.0f;
  float FLY_H = 1.0f;
  float SPEED = 3.0f;
  kel::Ref<ZUB_PickUp> _owner;
  kel::Vec3 _start_pos{0.0f};
  kel::Ref<kel::Transform> _transform;
  kel::Ref<kel::Collider> _collider;

  int32_t GetNum() const { return NUM; }
  /// Starts the flight to `owner`; the flight time is the distance to it over `_SPEED`.
  void StartFly(ZUB_PickUp* owner);

  bool CheckSettings(std::string& error) override;
  void Wake() override;
  void OnTriggerEnter(kel::Collider& other) override;

 private:
  kel::Routine CR_Fly(float time);
  /// Where the flight ends: above the owner, or where it last was once the owner is gone.
  kel::Vec3 _end{0.0f};
};
