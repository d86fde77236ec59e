#pragma once
// Tweens: a transform's position, rotation or scale carried to a value over time. They run in the
// scene's TweenSystem after the components' ticks, each frame. A tween reaches its end value
// exactly on its last frame and then calls its completion callback once. A tween whose transform
// has been destroyed ends quietly: no callback, nothing touched.
//
//   kel::tween::MoveTo(piece->transform(), slot, 0.3f).OnComplete([this] { Landed(); });
//   kel::tween::ShakeScale(label->transform(), 1.0f, 1.0f, 10, 90.0f, true);

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/math/math.h"
#include "platform/object/object.h"
#include "platform/scene/scene.h"

namespace kel {

class Transform;

/// How a tween's time maps to its progress; every ease goes from 0 at the start to 1 at the end.
enum class Ease : int32_t {
  Linear,
  InQuad,
  OutQuad,  ///< the default of moves and rotations
  InOutQuad,
  OutCubic,
  InOutSine,
};

/// Progress of `ease` at time fraction `t` in [0, 1]; exactly 0 at 0 and exactly 1 at 1.
float Evaluate(Ease ease, float t);

namespace detail {
struct TweenState;
}

/// A handle to a running tween. Copies refer to the same tween; an empty handle does nothing.
/// A handle may outlive its tween and its scene: it then reads inactive and ignores calls.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenState> state) : _state(std::move(state)) {}

  /// Sets the callback run once when the tween reaches its end (replaces an earlier one).
  Tween& OnComplete(std::function<void()> callback);
  /// Sets the ease of the whole tween (applies from the next frame's update).
  Tween& SetEase(Ease ease);
  /// Stops the tween where it is, without its callback.
  void Kill();
  /// True from creation until the tween completes, is killed or loses its transform.
  bool IsActive() const;

 private:
  std::shared_ptr<detail::TweenState> _state;
};

/// Runs the scene's tweens after the components' ticks. Made on first use by the tween functions.
class TweenSystem : public SceneSystem {
 public:
  explicit TweenSystem(Scene&) {}
  ~TweenSystem() override;

  void AfterTicks(float dt) override;
  /// Tweens started and not yet ended.
  size_t ActiveCount() const;

  /// Used by the tween functions.
  Tween Add(std::shared_ptr<detail::TweenState> state);

 private:
  std::vector<std::shared_ptr<detail::TweenState>> _running;
  std::vector<std::shared_ptr<detail::TweenState>> _added;  // started during an update
  bool _updating = false;
};

namespace tween {

/// Moves the transform's world position to `world_target` over `duration` seconds.
Tween MoveTo(Transform& target, Vec3 world_target, float duration);
/// Moves the transform's local position to `local_target` over `duration` seconds.
Tween LocalMoveTo(Transform& target, Vec3 local_target, float duration);
/// Turns the transform's world rotation to `target_rotation` over `duration` seconds.
Tween RotateTo(Transform& target, Quat target_rotation, float duration);
/// Shakes the local scale around its value at the start: about `vibrato` shakes per second, each
/// `strength` long (in scale units), each new direction within `randomness` degrees (0..180) of
/// the reverse of the last one, drawn from the scene's random source; shrinking to nothing when `fade_out`.
/// Ends exactly at the start scale. Its default ease is linear.
Tween ShakeScale(Transform& target, float duration, float strength = 1.0f, int vibrato = 10,
                 float randomness = 90.0f, bool fade_out = true);

}  // namespace tween
}  // namespace kel
