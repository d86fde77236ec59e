#pragma once
#include <cstdint>

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace kel {

class Navigation;

/// Walks its object along the navigation mesh. Each frame (after the ticks) the agent follows
/// its path to the destination, accelerating up to `speed`, keeping clear of other agents, and
/// stops once the remaining distance is within `stopping_distance`. Settings: "speed",
/// "acceleration", "angular_speed" (degrees a second it turns towards its travel), "radius",
/// "height", "stopping_distance", "update_rotation".
class NavAgent : public Component {
 public:
  /// A level with an agent needs a navigation mesh: refuses the level when none can be built.
  bool CheckSettings(std::string& error) override;
  float speed = 3.5f;
  float acceleration = 8.0f;
  float angular_speed = 120.0f;
  float radius = 0.5f;
  float height = 2.0f;
  float stopping_distance = 0.0f;
  bool update_rotation = true;

  /// Heads for the mesh point nearest to `target`; false when no mesh point is near it.
  bool SetDestination(const Vec3& target);
  const Vec3& Destination() const { return _destination; }
  /// A stopped agent keeps its destination but does not walk to it.
  void SetStopped(bool stopped);
  bool IsStopped() const { return _stopped; }
  bool HasPath() const { return _has_target; }
  float StoppingDistance() const { return stopping_distance; }
  void SetStoppingDistance(float d) { stopping_distance = d; }
  float Speed() const { return speed; }
  void SetSpeed(float s) { speed = s; }
  /// Length of the way still to go along the path (0 without a destination).
  float RemainingDistance() const;
  /// The agent's velocity in the last step.
  Vec3 Velocity() const;
  /// Moves by `displacement` along the mesh surface at once, without a path: walls stop it and
  /// its height follows the ground. Does nothing off the mesh.
  void Move(const Vec3& displacement);
  /// Places the agent at the mesh point nearest to `position`.
  bool Warp(const Vec3& position);
  /// True while the agent stands on the navigation mesh.
  bool IsOnMesh() const { return _index >= 0; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Navigation;
  Navigation* _nav = nullptr;
  int _index = -1;  // in the crowd
  Vec3 _destination{0.0f};
  Vec3 _written{0.0f};  // the position last written to the transform
  bool _has_target = false;
  bool _stopped = false;
  bool _arrived = false;
  bool _warned = false;
};

}  // namespace kel
