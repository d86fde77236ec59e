#pragma once
// Animation playback: a player on a model's root plays one of its clips at a time, moving the
// model's named child objects. Players advance in the scene's AnimationSystem after the
// components' ticks, so a clip played or sped up in a tick shows in the same frame.
//
//   auto* player = model->GetComponent<kel::AnimationPlayer>();
//   kel::AnimationState* jump = player->Play("worker.gltf#jump");
//   jump->ended.Subscribe<&Worker::Landed>(this);

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/motion/animation_clip.h"
#include "platform/motion/animation_state.h"
#include "platform/scene/component.h"

namespace kel {

/// Plays clips on the object it sits on and its named descendants. One clip plays at a time.
class AnimationPlayer : public Component {
 public:
  /// Clip played when the player wakes ("money.gltf#spin"); empty plays nothing.
  std::string play_on_wake;

  /// Starts `clip` at once from its start, with no cross-fade: its first keys are applied inside
  /// the call and the clip that was playing stops (without its end event). Playing the clip that
  /// is already playing restarts it. Returns the clip's state; null for a clip this player does
  /// not have (logged once per name; whatever was playing goes on).
  AnimationState* Play(std::string_view clip);
  /// True while `clip` is the clip playing.
  bool IsPlaying(std::string_view clip) const;
  /// True while any clip plays.
  bool IsPlaying() const { return _current != nullptr; }
  /// The state of `clip`, playing or not; null for a clip this player does not have.
  AnimationState* State(std::string_view clip);
  /// Stops the clip playing, if any; the pose stays where it is and no end event is raised.
  void Stop();

  /// Gives the player a clip; false when it already has a clip of that name.
  bool AddClip(std::shared_ptr<const AnimationClip> clip);
  /// Number of clips the player has.
  size_t ClipCount() const { return _states.size(); }
  /// State `index`, 0 <= index < ClipCount(), in the order the clips were added.
  AnimationState& StateAt(size_t index) const { return *_states[index]; }

  /// Moves the playing clip on by `dt` seconds times its speed and applies its keys; at the end
  /// of a clip that does not loop, raises its end event. Called by the AnimationSystem.
  void Advance(float dt);

  bool CheckSettings(std::string& error) override;
  void Wake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  AnimationState* Find(std::string_view clip) const;
  void Bind(AnimationState& state);
  void Apply(const AnimationState& state);
  void Unregister();

  std::vector<std::unique_ptr<AnimationState>> _states;
  AnimationState* _current = nullptr;
  std::vector<std::string> _reported;  // unknown clip names already logged
  bool _registered = false;
};

}  // namespace kel
