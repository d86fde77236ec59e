#pragma once
// Clip playback on a model's root. Clips are named "file#clip" ("worker.gltf#run").

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace kel {

/// The playing state of one clip.
class AnimationState {
 public:
  explicit AnimationState(std::string clip) : _clip(std::move(clip)) {}
  float speed = 1.0f;
  /// Raised once when a non-looping clip reaches its end.
  Event<> ended;
  const std::string& Clip() const { return _clip; }

 private:
  std::string _clip;
};

/// Plays one clip at a time on its object's model.
class AnimationPlayer : public Component {
 public:
  /// Starts `clip` at once from its start, with no cross-fade.
  void Play(std::string_view clip);
  /// True while `clip` is the clip playing.
  bool IsPlaying(std::string_view clip) const;
  /// The state of `clip` once it has been played, else null.
  AnimationState* State(std::string_view clip);
  void Stop();

 private:
  std::vector<std::unique_ptr<AnimationState>> _states;
  AnimationState* _playing = nullptr;
};

}  // namespace kel
