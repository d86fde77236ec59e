#include "worker/zub_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/compose/container.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "worker/zub_animation.h"

namespace {

// min(time / limit, 1), with a quotient that is not a number (0 / 0) counting as 1.
float Ratio(float time, float limit) {
  const float q = time / limit;
  if (std::isnan(q)) return 1.0f;
  return std::min(q, 1.0f);
}

}  // namespace

void ZUB_Driver::Inject(kel::Container& c) { _GUI = c.Resolve<IZUB_Display>(this); }

void ZUB_Driver::Wake() {
  _char = Owner().GetComponent<kel::CharacterMover>();
  // The view lives below this object, never on it.
  for (size_t i = 0; i < Owner().ChildCount() && !_view; ++i) {
    if (kel::SceneObject* child = Owner().Child(i); child->ActiveSelf())
      _view = child->GetComponentInChildren<ZUB_Animation>();
  }
}

void ZUB_Driver::OnStartMove() {}

void ZUB_Driver::OnMove(kel::Vec2 move) {
  const float length = glm::length(move);
  if (!_moving && length > 5.0f) {
    _moving = true;
    if (ZUB_Animation* view = _view.Get()) view->Run();
  }
  // Signed angle from the screen's right axis to the drag, counter-clockwise positive.
  float angle = 0.0f;
  if (length >= 1e-15f) angle = std::acos(std::clamp(move.x / length, -1.0f, 1.0f)) * kel::kRadToDeg;
  if (move.y < 0.0f) angle = -angle;
  _target_angle = 0.0f - angle;
  if (angle > 0.0f) _target_angle += 360.0f;
  // A sliver above the axis rounds to 360: the same facing as 0, kept inside [0, 360).
  if (_target_angle >= 360.0f) _target_angle -= 360.0f;
}

void ZUB_Driver::OnFinishMove() {
  _moving = false;
  if (ZUB_Animation* view = _view.Get()) view->Stay();
}

float ZUB_Driver::GetSpeedPercent() const { return Ratio(_moving_time, SPEED_TIME); }

float ZUB_Driver::GetAngularSpeedPercent() const { return Ratio(_rotation_time, ANGULAR_TIME); }

void ZUB_Driver::Tick() {
  if (_GUI && _GUI->IsBusy()) return;
  ZUB_Animation* view = _view.Get();
  if (!_moving || (view && view->IsBusy())) {
    _moving_time = 0.0f;
    return;
  }
  if (!view) return;
  const float dt = GetScene().DeltaTime();
  _moving_time += dt;
  view->Paint();

  kel::Transform& body = view->transform();
  const float a = kel::ToEuler(body.Rotation()).y;
  float heading = a;
  if (a == _target_angle) {
    _rotation_time = 0.0f;
  } else {
    // The shorter way round: up when the target lies less than 180 above, or 180 or more below.
    float s = std::fabs(a - _target_angle) < 180.0f ? -1.0f : 1.0f;
    if (_target_angle > a) s = -s;
    if (s != _prev_sign) {
      _rotation_time = 0.0f;
      _prev_sign = s;
    }
    _rotation_time += dt;
    float next = a + s * dt * view->AngleSpeed() * GetAngularSpeedPercent();
    // Passing the target without crossing the 0/360 seam stops on it.
    if ((a < _target_angle && _target_angle < next) || (next < _target_angle && _target_angle < a))
      next = _target_angle;
    body.SetRotation(kel::FromEuler(kel::Vec3(0.0f, next, 0.0f)));
    heading = next;
  }

  kel::Vec3 facing = kel::YawFacing(heading);
  const float facing_length = glm::length(facing);
  facing = facing_length > 1e-5f ? facing / facing_length : kel::Vec3(0.0f);
  _direction = facing + kel::Vec3(0.0f, -10.0f, 0.0f);
  kel::CharacterMover* mover = _char.Get();
  if (!mover) return;
  mover->Move(_direction * view->GetSpeed() * dt * view->SlowEffect() * GetSpeedPercent());
}

