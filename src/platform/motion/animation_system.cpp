/*
 * Advances the registered players in the order they joined, once per AfterTicks. Players may join
 * or leave from inside that walk, which therefore goes by index, since joining can reallocate the
 * list.
 */
#include "platform/motion/animation_system.h"

#include <algorithm>

#include "platform/motion/animation_player.h"

namespace kel {

void AnimationSystem::AfterTicks(float dt) {
  _walking = true;
  const size_t n = _players.size();  // players added during the walk wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    if (AnimationPlayer* p = _players[i]) p->Advance(dt);
  }
  _walking = false;
  if (_holes) {
    std::erase(_players, nullptr);
    _holes = false;
  }
}

void AnimationSystem::Add(AnimationPlayer& player) { _players.push_back(&player); }

void AnimationSystem::Remove(AnimationPlayer& player) {
  const auto it = std::find(_players.begin(), _players.end(), &player);
  if (it == _players.end()) return;
  // Erasing now would shift later players down a slot and make the walk miss one; the null is
  // swept out when the walk ends.
  if (_walking) {
    *it = nullptr;
    _holes = true;
  } else {
    _players.erase(it);
  }
}

size_t AnimationSystem::PlayerCount() const {
  return static_cast<size_t>(std::count_if(_players.begin(), _players.end(), [](auto* p) { return p != nullptr; }));
}

}  // namespace kel
