#include "platform/motion/animation_player.h"

#include "platform/scene/registry.h"

namespace kel {

void AnimationPlayer::Play(std::string_view clip) {
  AnimationState* state = State(clip);
  if (!state) {
    _states.push_back(std::make_unique<AnimationState>(std::string(clip)));
    state = _states.back().get();
  }
  _playing = state;
}

bool AnimationPlayer::IsPlaying(std::string_view clip) const { return _playing && _playing->Clip() == clip; }

AnimationState* AnimationPlayer::State(std::string_view clip) {
  for (const auto& s : _states) {
    if (s->Clip() == clip) return s.get();
  }
  return nullptr;
}

void AnimationPlayer::Stop() { _playing = nullptr; }

KEL_COMPONENT(AnimationPlayer);

}  // namespace kel
