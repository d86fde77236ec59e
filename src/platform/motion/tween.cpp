/*
 * Moves, turns and shakes transforms over time. Each function in the tween namespace records start
 * and end values in a shared state and hands it to the TweenSystem of the target's scene. The
 * returned Tween holds the same state, so setting the ease, setting a callback or killing it acts
 * on the running tween. AfterTicks adds the frame time, eases the progress and writes the result
 * to the transform. A tween that finishes turns inactive, then runs its callback, and inactive
 * states are erased after the walk.
 */
#include "platform/motion/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/math/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace kel {

namespace detail {

enum class TweenKind { Move, LocalMove, Rotate, ShakeScale };

// Shared by the system and the handles, so a handle can still read `active` after the system has
// dropped the tween.
struct TweenState {
  TweenKind kind = TweenKind::Move;
  Ref<Transform> target;
  float duration = 0.0f;
  float elapsed = 0.0f;
  Ease ease = Ease::OutQuad;
  bool active = true;
  std::function<void()> on_complete;
  Vec3 from{0.0f};
  Vec3 to{0.0f};
  Quat from_rotation = Identity();
  Quat to_rotation = Identity();
  // Shake: offsets from the start scale at the ends of equal segments; the last one is zero.
  std::vector<Vec3> keys;
};

}  // namespace detail

namespace {

constexpr float kPi = 3.14159265358979f;

// Writes a value worked out from the stored start and end rather than a step from the current one,
// so rounding does not build up. Of two moves on one transform, the one later in the list shows.
void Apply(detail::TweenState& s, Transform& t, float p) {
  using detail::TweenKind;
  switch (s.kind) {
    // The end value is set outright at p = 1, so the target lands on it exactly.
    case TweenKind::Move: t.SetPosition(p >= 1.0f ? s.to : glm::mix(s.from, s.to, p)); break;
    case TweenKind::LocalMove: t.SetLocalPosition(p >= 1.0f ? s.to : glm::mix(s.from, s.to, p)); break;
    case TweenKind::Rotate: t.SetRotation(p >= 1.0f ? s.to_rotation : glm::slerp(s.from_rotation, s.to_rotation, p)); break;
    case TweenKind::ShakeScale: {
      if (p >= 1.0f || s.keys.empty()) {
        t.SetLocalScale(s.from);
        break;
      }
      // With 6 keys, p = 0.25 gives x = 1.5: segment 1, halfway from keys[0] to keys[1]. The index
      // is capped because x can round up to the key count.
      const float x = std::clamp(p, 0.0f, 1.0f) * static_cast<float>(s.keys.size());
      const size_t i = std::min(static_cast<size_t>(x), s.keys.size() - 1);
      // The first segment starts from no offset, so the shake leaves the start scale without a
      // jump.
      const Vec3 a = i == 0 ? Vec3(0.0f) : s.keys[i - 1];
      t.SetLocalScale(s.from + glm::mix(a, s.keys[i], x - static_cast<float>(i)));
      break;
    }
  }
}

// A unit vector turned away from `dir` by `degrees` about a random perpendicular axis.
Vec3 Spread(const Vec3& dir, float degrees, Random& random) {
  // The helper must not be nearly parallel to `dir`: their cross product would be close to zero
  // and could not be normalized.
  Vec3 helper = std::fabs(dir.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  Vec3 axis = glm::normalize(glm::cross(dir, helper));
  // Turning the axis about `dir` keeps it perpendicular, so the next rotation tilts `dir` by the
  // full angle, whichever way it goes.
  axis = AngleAxis(random.Range(0.0f, 360.0f), dir) * axis;
  return glm::normalize(AngleAxis(degrees, axis) * dir);
}

Tween Start(Transform& target, std::shared_ptr<detail::TweenState> state) {
  state->target = &target;
  return target.Owner().GetScene().System<TweenSystem>().Add(std::move(state));
}

}  // namespace

float Evaluate(Ease ease, float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    // Two parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::OutCubic: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutSine: return 0.5f * (1.0f - std::cos(kPi * t));
  }
  return t;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  // Replaces any earlier callback. One set after the tween has ended is not run, because the
  // system no longer visits that state.
  if (_state) _state->on_complete = std::move(callback);
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (_state) _state->ease = ease;
  return *this;
}

// Leaves the target where it is. Dropping the callback also releases whatever it captured, without
// waiting for the system to erase the state.
void Tween::Kill() {
  if (!_state) return;
  _state->active = false;
  _state->on_complete = nullptr;
}

bool Tween::IsActive() const { return _state && _state->active; }

TweenSystem::~TweenSystem() {
  // Handles may outlive the scene: they read inactive from here on.
  for (auto& s : _running) s->active = false;
  for (auto& s : _added) s->active = false;
}

// A tween started by a callback waits in `_added`, so it is not advanced by the frame time of the
// update that created it.
Tween TweenSystem::Add(std::shared_ptr<detail::TweenState> state) {
  (_updating ? _added : _running).push_back(state);
  return Tween(std::move(state));
}

size_t TweenSystem::ActiveCount() const {
  size_t n = 0;
  for (const auto& s : _running) n += s->active ? 1 : 0;
  for (const auto& s : _added) n += s->active ? 1 : 0;
  return n;
}

void TweenSystem::AfterTicks(float dt) {
  _updating = true;
  for (size_t i = 0; i < _running.size(); ++i) {
    // Hold the state: a callback may kill this tween or start others.
    std::shared_ptr<detail::TweenState> s = _running[i];
    // A callback earlier in this walk may have killed this tween.
    if (!s->active) continue;
    Transform* t = s->target.Get();
    // The target is gone: the tween ends without running its callback.
    if (!t) {
      s->active = false;
      s->on_complete = nullptr;
      continue;
    }
    s->elapsed += dt;
    // A hair of slack so that summed frame times end on the frame the duration names.
    const bool done = s->duration <= 0.0f || s->elapsed >= s->duration - 1e-6f;
    // Zero durations count as done, so the division is reached only with a positive duration.
    const float p = done ? 1.0f : Evaluate(s->ease, s->elapsed / s->duration);
    Apply(*s, *t, done ? 1.0f : p);
    if (done) {
      // Inactive before the callback runs, so IsActive reads false inside it.
      s->active = false;
      // Moved to a local because the callback may call Kill or OnComplete on its own handle, which
      // would otherwise destroy the function while it runs.
      std::function<void()> callback = std::move(s->on_complete);
      s->on_complete = nullptr;
      if (callback) callback();
    }
  }
  _updating = false;
  // Erased only now, since erasing inside the loop would shift the indices.
  std::erase_if(_running, [](const auto& s) { return !s->active; });
  for (auto& s : _added) _running.push_back(std::move(s));
  _added.clear();
}

namespace tween {

Tween MoveTo(Transform& target, Vec3 world_target, float duration) {
  auto s = std::make_shared<detail::TweenState>();
  s->kind = detail::TweenKind::Move;
  s->duration = duration;
  // The start is read at the call, not at the first update, so movement in between is overwritten.
  s->from = target.Position();
  s->to = world_target;
  return Start(target, std::move(s));
}

Tween LocalMoveTo(Transform& target, Vec3 local_target, float duration) {
  auto s = std::make_shared<detail::TweenState>();
  s->kind = detail::TweenKind::LocalMove;
  s->duration = duration;
  s->from = target.LocalPosition();
  s->to = local_target;
  return Start(target, std::move(s));
}

Tween RotateTo(Transform& target, Quat target_rotation, float duration) {
  auto s = std::make_shared<detail::TweenState>();
  s->kind = detail::TweenKind::Rotate;
  s->duration = duration;
  s->from_rotation = target.Rotation();
  // A quaternion and its negative are the same rotation, so the sign flip below does not change
  // where the turn ends.
  s->to_rotation = glm::normalize(target_rotation);
  // Take the short way round.
  if (glm::dot(s->from_rotation, s->to_rotation) < 0.0f) s->to_rotation = -s->to_rotation;
  return Start(target, std::move(s));
}

Tween ShakeScale(Transform& target, float duration, float strength, int vibrato, float randomness, bool fade_out) {
  auto s = std::make_shared<detail::TweenState>();
  s->kind = detail::TweenKind::ShakeScale;
  s->duration = duration;
  // Equal segments take equal time only with a linear ease; the default would rush the first
  // swings.
  s->ease = Ease::Linear;
  s->from = target.LocalScale();
  const float spread = std::clamp(randomness, 0.0f, 180.0f);
  // `vibrato` counts swings per second: 10 over 0.5 seconds gives 5. At least one swing is made,
  // even for a zero or negative product.
  const int shakes = std::max(1, static_cast<int>(std::lround(static_cast<float>(std::max(vibrato, 0)) * std::max(duration, 0.0f))));
  Random& random = target.Owner().GetScene().Random();
  s->keys.reserve(static_cast<size_t>(shakes) + 1);
  // The first direction is anywhere; each next one swings back past the centre.
  Vec3 dir = Spread(Vec3(0, 1, 0), random.Range(0.0f, 180.0f), random);
  for (int i = 0; i < shakes; ++i) {
    // With strength 1 and 5 shakes the fading amounts are 1, 0.8, 0.6, 0.4 and 0.2.
    const float amount = fade_out ? strength * static_cast<float>(shakes - i) / static_cast<float>(shakes) : strength;
    s->keys.push_back(dir * amount);
    // A spread of 0 swings straight back along the same line; larger values let each swing stray
    // up to that many degrees. The draws come from the scene's generator, so shakes advance its
    // sequence.
    dir = Spread(-dir, random.Range(0.0f, spread), random);
  }
  // The closing zero key brings the scale back to the start over the last segment, even without
  // fading.
  s->keys.push_back(Vec3(0.0f));
  return Start(target, std::move(s));
}

}  // namespace tween
}  // namespace kel
