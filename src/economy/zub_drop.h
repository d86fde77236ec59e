#pragma once
#include <string>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

/// A money drop from the money pool, thrown out for show while money is paid: from where it is
/// placed it flies on an arc to a random point up to `_RAD` around and `_DROP_H` below, then
/// deactivates, which gives it back to its pool. Every activation is a new flight.
class ZUB_Drop : public kel::Component {
 public:
  float SPEED = 7.0f;
  float RAD = 5.0f;
  float FLY_H = 5.0f;
  float DROP_H = 4.0f;
  kel::Ref<kel::Transform> _transform;
  kel::Vec3 _trg_pos{0.0f};
  kel::Vec3 _start_pos{0.0f};
  float _time = 0.0f;
  float _start_time = 0.0f;
  bool _started = false;

  /// Sets up a flight from the current position (at the first tick after each activation).
  void Init();

  bool CheckSettings(std::string& error) override;
  void OnDisable() override;
  void Tick() override;
};
