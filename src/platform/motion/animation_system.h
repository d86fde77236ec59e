#pragma once
#include <vector>

#include "platform/scene/scene.h"

namespace kel {

class AnimationPlayer;

/// Advances every enabled AnimationPlayer of the scene once a frame, after the components' ticks.
/// Players join on enable and leave on disable; either may happen during the update (an end
/// event that hides a model or shows another): a player that leaves is skipped, one that joins
/// is first advanced in the next frame.
class AnimationSystem : public SceneSystem {
 public:
  /// Made on first use by the first player enabled.
  explicit AnimationSystem(Scene&) {}

  void AfterTicks(float dt) override;
  /// True inside AfterTicks (clips played now start advancing in the next frame).
  bool Updating() const { return _walking; }

  /// Used by the players on enable and disable.
  void Add(AnimationPlayer& player);
  void Remove(AnimationPlayer& player);
  /// Players advanced each frame.
  size_t PlayerCount() const;

 private:
  std::vector<AnimationPlayer*> _players;
  bool _walking = false;
  bool _holes = false;
};

}  // namespace kel
