#include "carrying/zub_piece.h"

#include <cmath>

#include "platform/compose/container.h"
#include "platform/math/random.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace {

/// An offset drawn uniformly in [-r, r] on each axis, x first, then y, then z.
kel::Vec3 Scatter(kel::Random& random, float r) {
  const float x = random.Range(-r, r);
  const float y = random.Range(-r, r);
  const float z = random.Range(-r, r);
  return {x, y, z};
}

}  // namespace

void ZUB_Piece::Inject(kel::Container& c) {
  _pull = c.Resolve<ZUB_Pull>(this);
  _parent = c.Resolve<kel::Transform>(this);
}

void ZUB_Piece::Wake() { _transform = &transform(); }

kel::Transform& ZUB_Piece::Own() {
  if (!_transform) _transform = &transform();  // a slot that started hidden has never woken
  return *_transform;
}

bool ZUB_Piece::InWorld() const { return transform().Parent() == _parent.Get(); }

ZUB_Piece* ZUB_Piece::TakeCopy() {
  ZUB_Pull* pull = _pull.Get();
  kel::SceneObject* copy = pull ? pull->Get() : nullptr;
  if (!copy) return nullptr;
  auto* piece = copy->GetComponent<ZUB_Piece>();
  if (!piece) {
    copy->SetActive(false);  // a template without a piece cannot fly: give it straight back
    return nullptr;
  }
  piece->_parent = _parent;  // the pool does not compose its copies
  piece->_flying = false;    // a copy hidden in mid-flight must not carry on with that flight
  return piece;
}

void ZUB_Piece::OnCopyBack(ZUB_PullItemObserver* observer) {
  observer->EVT_ON_DEACTIVATE.Unsubscribe<&ZUB_Piece::OnCopyBack>(this);
  // A copy that flew into this slot lands here, below it; one sent to a target lands in the world.
  const ZUB_Piece* copy = observer->Owner().GetComponent<ZUB_Piece>();
  if (copy && !copy->InWorld()) EVT_PIECE_IN.Raise(this);
}

void ZUB_Piece::Activate(kel::Transform& src) {
  kel::Transform& slot = Own();
  // Shown before a copy is sought, so the carried piece is visible even when the pool yields none.
  Owner().SetActive(true);
  ZUB_Piece* copy = TakeCopy();
  if (!copy) return;
  kel::Transform& t = copy->Own();
  t.SetPosition(src.Position() + Scatter(GetScene().Random(), 0.5f));
  t.SetRotation(slot.Rotation());
  t.SetParent(_parent.Get(), true);
  t.SetLocalScale(kel::Vec3(1.0f));
  // With no rise the copy simply drops: from 0.4 above the slot it takes sqrt(2 * 0.4 / 45), about
  // 0.13 seconds.
  copy->StartFallLocal(slot, 0.0f);
  if (auto* observer = copy->Owner().GetComponent<ZUB_PullItemObserver>())
    observer->EVT_ON_DEACTIVATE.Subscribe<&ZUB_Piece::OnCopyBack>(this);
}

void ZUB_Piece::Deactivate(kel::Transform& trg) {
  kel::Transform& slot = Own();
  if (ZUB_Piece* copy = TakeCopy()) {
    kel::Transform& t = copy->Own();
    t.SetRotation(slot.Rotation());
    t.SetPosition(slot.Position());
    t.SetParent(_parent.Get(), true);
    t.SetLocalScale(kel::Vec3(1.0f));
    copy->StartFall(trg, 4.0f, 1.0f);
    if (auto* observer = copy->Owner().GetComponent<ZUB_PullItemObserver>())
      observer->EVT_ON_DEACTIVATE.Subscribe<&ZUB_Piece::OnCopyBack>(this);
    EVT_PIECE_OUT.Raise(this);
  }
  Owner().SetActive(false);
}

// `u` is the launch speed that peaks `fly_height` up, and 2u/g the time to return to launch
// height; `b` covers the remaining drop `d`. With a height of 4 and `d` 1, `u` is about 18.97, `b`
// about 0.05 and the whole flight about 0.89 seconds.
float ZUB_Piece::FlightTime(float fly_height, float d, float& u, float& b) const {
  u = _g * std::sqrt(2.0f * fly_height / _g);
  b = (std::sqrt(u * u + 2.0f * _g * d) - u) / _g;
  return 2.0f * u / _g + b;
}

void ZUB_Piece::StartFall(kel::Transform& target, float fly_height, float rnd) {
  const kel::Vec3 aim = target.Position();
  _pos_to_fly = aim + Scatter(GetScene().Random(), rnd);
  const kel::Vec3 from = Own().Position();
  float u = 0.0f;
  float b = 0.0f;
  const float time = FlightTime(fly_height, std::abs(from.y - aim.y), u, b);
  _time_to_fly = time;
  _max_time_to_fly = time;
  // Written as a negation so that a NaN time, as a negative `fly_height` yields, is refused too.
  if (!(time > 0.0f)) return;
  // A higher target uses the same arc in reverse: the launch takes the speed the fall would have
  // ended with, about 21.21 in the example of `FlightTime`, and the time stays the same.
  const float up = from.y > aim.y ? u : u + b * _g;
  _velocity = kel::Vec3((aim.x - from.x) / time, up, (aim.z - from.z) / time);
  _gravity = kel::Vec3(0.0f, -_g, 0.0f);
  _flying = true;
}

void ZUB_Piece::StartFallLocal(kel::Transform& target, float fly_height) {
  kel::Transform& t = Own();
  // Must come before the start is read, because the whole arc is computed in the target's
  // coordinates, with its origin as the goal.
  t.SetParent(&target, true);
  _pos_to_fly = kel::Vec3(0.0f);
  const kel::Vec3 from = t.LocalPosition();
  float u = 0.0f;
  float b = 0.0f;
  const float time = FlightTime(fly_height, std::abs(from.y), u, b);
  _time_to_fly = time;
  _max_time_to_fly = time;
  if (!(time > 0.0f)) return;
  const float up = from.y > 0.0f ? u : u + b * _g;
  _velocity = kel::Vec3(-from.x / time, up, -from.z / time);
  _gravity = kel::Vec3(0.0f, -_g, 0.0f);
  _flying = true;
}

void ZUB_Piece::Tick() {
  if (!_flying) return;
  const float dt = GetScene().DeltaTime();
  kel::Transform& t = Own();
  const bool world = InWorld();
  // Tested before the step, so `_time_to_fly` stays positive during a flight.
  if (dt >= _time_to_fly) {
    // Snap to the landing point whatever the integration gathered, and go back to the pool.
    if (world) t.SetPosition(_pos_to_fly);
    else t.SetLocalPosition(_pos_to_fly);
    _flying = false;
    Owner().SetActive(false);
    return;
  }
  _time_to_fly -= dt;
  _velocity += _gravity * dt;
  if (world) t.SetPosition(t.Position() + _velocity * dt);
  else t.SetLocalPosition(t.LocalPosition() + _velocity * dt);
  // Grows with the elapsed share of the flight: 1 at launch, 1.25 halfway and close to 1.5 at
  // landing.
  const float s = 1.0f + 0.5f * (_max_time_to_fly - _time_to_fly) / _max_time_to_fly;
  t.SetLocalScale(kel::Vec3(s));
}

