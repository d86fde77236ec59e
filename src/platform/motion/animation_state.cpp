/*
 * Sets up a clip's playback state with one target slot per channel, and passes Stop to the player
 * only while this clip plays, so another clip is not stopped.
 */
#include "platform/motion/animation_state.h"

#include "platform/motion/animation_player.h"

namespace kel {

AnimationState::AnimationState(AnimationPlayer& player, std::shared_ptr<const AnimationClip> clip)
    : _player(&player), _clip(std::move(clip)), _targets(_clip->Channels().size()) {}

void AnimationState::Stop() {
  if (_playing) _player->Stop();
}

}  // namespace kel
