/*
 * Plays one clip at a time by writing sampled keys to the transforms of the owner and its named
 * descendants. Play picks the clip's state, looks up the target of each channel and applies time 0
 * at once; from then on the AnimationSystem calls Advance, which moves the time and applies the
 * keys again. Enabling puts the player on that system's list, and disabling or destroying takes it
 * off, so a disabled player keeps its current clip and time but stands still.
 */
#include "platform/motion/animation_player.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/motion/animation_system.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace kel {

namespace {
// A hair of slack so that summed frame times end a clip on the frame its length names.
constexpr float kEndSlack = 1e-6f;
}  // namespace

AnimationState* AnimationPlayer::Find(std::string_view clip) const {
  for (const auto& s : _states) {
    if (s->Name() == clip) return s.get();
  }
  return nullptr;
}

AnimationState* AnimationPlayer::Play(std::string_view clip) {
  AnimationState* s = Find(clip);
  if (!s) {
    if (std::find(_reported.begin(), _reported.end(), clip) == _reported.end()) {
      _reported.emplace_back(clip);
      log::Error("animation: \"" + Owner().Name() + "\" has no clip \"" + std::string(clip) + "\"");
    }
    return nullptr;
  }
  if (_current && _current != s) _current->_playing = false;
  _current = s;
  s->_time = 0.0f;
  s->_playing = true;
  const AnimationSystem* system = GetScene().FindSystem<AnimationSystem>();
  // During the system's walk this player's turn may still be to come. Noting the frame makes
  // Advance skip it, so the first keys show for a whole frame instead of being moved on by dt at
  // once.
  s->_hold_frame = system && system->Updating() ? GetScene().FrameCount() : -1;
  // Looked up again at every Play, so children added or replaced since the last one are found.
  Bind(*s);
  Apply(*s);
  return s;
}

bool AnimationPlayer::IsPlaying(std::string_view clip) const { return _current && _current->Name() == clip; }

AnimationState* AnimationPlayer::State(std::string_view clip) { return Find(clip); }

void AnimationPlayer::Stop() {
  if (!_current) return;
  _current->_playing = false;
  _current = nullptr;
}

bool AnimationPlayer::AddClip(std::shared_ptr<const AnimationClip> clip) {
  // Names are the lookup key, so a second clip of the same name could never be reached.
  if (!clip || Find(clip->Name())) return false;
  _states.push_back(std::make_unique<AnimationState>(*this, std::move(clip)));
  return true;
}

void AnimationPlayer::Bind(AnimationState& state) {
  const auto& channels = state.Clip().Channels();
  for (size_t i = 0; i < channels.size(); ++i) {
    // Walk the path of names without making strings: a clip starts without allocating.
    SceneObject* o = &Owner();
    // "Body/ArmL" finds child "Body" first, then "ArmL" below it; an empty path skips the loop and
    // leaves the owner itself.
    std::string_view rest = channels[i].target;
    while (o && !rest.empty()) {
      const size_t slash = rest.find('/');
      o = o->FindChild(rest.substr(0, slash));
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    // A path that leads nowhere leaves an empty slot, which Apply skips while the other channels
    // still play.
    state._targets[i] = o ? &o->transform() : nullptr;
  }
}

void AnimationPlayer::Apply(const AnimationState& state) {
  const auto& channels = state.Clip().Channels();
  for (size_t i = 0; i < channels.size(); ++i) {
    Transform* t = state._targets[i].Get();
    if (!t) continue;
    const AnimationChannel& c = channels[i];
    switch (c.property) {
      case AnimationChannel::Property::Position: t->SetLocalPosition(AnimationClip::SampleVector(c, state._time)); break;
      case AnimationChannel::Property::Rotation: t->SetLocalRotation(AnimationClip::SampleRotation(c, state._time)); break;
      case AnimationChannel::Property::Scale: t->SetLocalScale(AnimationClip::SampleVector(c, state._time)); break;
    }
  }
}

void AnimationPlayer::Advance(float dt) {
  AnimationState* s = _current;
  if (!s) return;
  if (s->_hold_frame == GetScene().FrameCount()) return;
  const float length = s->Length();
  s->_time += dt * s->speed;
  bool ended = false;
  if (s->Loop()) {
    s->_time = length > 0.0f ? std::fmod(s->_time, length) : 0.0f;
    // fmod keeps the sign of the time, so a clip running backwards is lifted into range: with
    // length 2, a time of -0.25 becomes 1.75.
    if (s->_time < 0.0f) s->_time += length;
  } else if (s->speed >= 0.0f && s->_time >= length - kEndSlack) {
    s->_time = length;
    ended = true;
  } else if (s->speed < 0.0f && s->_time <= kEndSlack) {
    s->_time = 0.0f;
    ended = true;
  } else {
    s->_time = std::clamp(s->_time, 0.0f, length);
  }
  Apply(*s);
  if (!ended) return;
  // Cleared before the event is raised: done afterwards, these two lines would wipe out a clip
  // that a subscriber had just started.
  s->_playing = false;
  _current = nullptr;
  s->ended.Raise();  // last: a subscriber may play another clip at once
}

bool AnimationPlayer::CheckSettings(std::string& error) {
  if (play_on_wake.empty() || Find(play_on_wake)) return true;
  error = "play_on_wake: no clip \"" + play_on_wake + "\" on this object (";
  if (_states.empty()) error += "it has no clips: is it the root of a model?";
  // Clips "run" and "jump" come out as: clips: "run", "jump".
  for (size_t i = 0; i < _states.size(); ++i) error += (i ? ", \"" : "clips: \"") + _states[i]->Name() + "\"";
  error += ")";
  return false;
}

void AnimationPlayer::Wake() {
  if (!play_on_wake.empty()) Play(play_on_wake);
}

void AnimationPlayer::OnEnable() {
  // The flag keeps the player on the list at most once and lets OnDestroy follow OnDisable without
  // harm.
  if (_registered) return;
  GetScene().System<AnimationSystem>().Add(*this);
  _registered = true;
}

void AnimationPlayer::OnDisable() { Unregister(); }

void AnimationPlayer::OnDestroy() { Unregister(); }

void AnimationPlayer::Unregister() {
  if (!_registered) return;
  // Looks the system up without requiring it, as there is nothing to leave when it is absent.
  if (AnimationSystem* system = GetScene().FindSystem<AnimationSystem>()) system->Remove(*this);
  _registered = false;
}

}  // namespace kel
