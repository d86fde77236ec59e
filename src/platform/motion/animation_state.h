#pragma once
// The playback state of one clip on one player: where it is, how fast it goes, and the event
// raised when it ends.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/motion/animation_clip.h"
#include "platform/compose/event.h"
#include "platform/object/object.h"
#include "platform/scene/transform.h"

namespace kel {

class AnimationPlayer;

/// One clip of an AnimationPlayer. The player owns it for its whole life, so a pointer from
/// State() stays valid as long as the player; a Ref<AnimationState> reads empty once the player
/// is destroyed. Speed and subscriptions survive every Play and Stop.
class AnimationState : public Object {
 public:
  /// Playback speed: 1 as authored, 0.5 half as fast, 0 holds the pose (negative runs backwards,
  /// and a clip played once then ends at its start).
  float speed = 1.0f;
  /// Raised once each time a clip that does not loop reaches its end while playing; Stop and a
  /// restart by Play raise nothing. Subscribers may play or stop clips of the same player.
  Event<> ended;

  /// Made by the player for each clip it is given.
  AnimationState(AnimationPlayer& player, std::shared_ptr<const AnimationClip> clip);

  /// The clip's name ("worker.gltf#run").
  const std::string& Name() const { return _clip->Name(); }
  /// The clip this state plays.
  const AnimationClip& Clip() const { return *_clip; }
  /// The shared clip (copies of the player share it).
  const std::shared_ptr<const AnimationClip>& ClipPointer() const { return _clip; }
  /// Seconds into the clip, 0 to its length.
  float Time() const { return _time; }
  /// The clip's length in seconds.
  float Length() const { return _clip->Length(); }
  /// True for a clip that starts again at its end.
  bool Loop() const { return _clip->Loop(); }
  /// True from Play until Stop, until another clip of the player plays, or until a clip that does
  /// not loop ends.
  bool IsPlaying() const { return _playing; }
  /// Stops this clip if it is the one playing (the pose stays where it is).
  void Stop();

 private:
  friend class AnimationPlayer;

  AnimationPlayer* _player;
  std::shared_ptr<const AnimationClip> _clip;
  float _time = 0.0f;
  bool _playing = false;
  int64_t _hold_frame = -1;  // played during this frame's animation update: advances from the next frame
  std::vector<Ref<Transform>> _targets;  // one per channel, found at Play; empty Ref: no such object
};

}  // namespace kel
