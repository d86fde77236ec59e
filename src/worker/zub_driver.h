#pragma once
#include "platform/math/math.h"
#include "platform/physics/character_mover.h"
#include "platform/scene/component.h"
#include "core/izub_display.h"

class ZUB_Animation;

/// Drives the player's worker from the screen drag: the drag sets a wanted facing, the view turns
/// towards it at an accelerating turning speed, and the character mover is pushed along the
/// view's facing at the view's speed, ramped up over `_SPEED_TIME` after every stop.
/// Drag right faces world +z, down +x, left -z, up -x.
class ZUB_Driver : public kel::Component {
 public:
  float SPEED_TIME = 0.2f;
  float ANGULAR_TIME = 0.3f;
  kel::Vec3 _direction{0.0f};
  bool _moving = false;
  /// Wanted yaw in degrees, in [0, 360).
  float _target_angle = 0.0f;
  kel::Ref<ZUB_Animation> _view;
  kel::Ref<kel::CharacterMover> _char;
  float _moving_time = 0.0f;
  float _rotation_time = 0.0f;
  float _prev_sign = 0.0f;
  /// The display (a scene singleton); none means it never holds the worker.
  IZUB_Display* _GUI = nullptr;

  /// A drag began: nothing to do until it passes the start threshold.
  void OnStartMove();
  /// The drag's offset in pixels: sets the wanted facing; past 5 pixels the worker runs.
  void OnMove(kel::Vec2 move);
  /// The drag ended: the worker stops at once and stands.
  void OnFinishMove();
  /// Moving-speed ramp in [0, 1]; a zero setting gives 1 at once.
  float GetSpeedPercent() const;
  /// Turning-speed ramp in [0, 1]; a zero setting gives 1 at once.
  float GetAngularSpeedPercent() const;

  void Inject(kel::Container& c) override;
  void Wake() override;
  void Tick() override;
};
