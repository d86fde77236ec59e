#pragma once
#include <functional>

#include "platform/navigation/nav_agent.h"
#include "platform/scene/component.h"
#include "platform/object/object.h"
#include "platform/ui/joystick.h"

/// Steers a navigation agent with the on-screen joystick: up moves along world -x, right along
/// world +z, at `speed` for a full deflection; the agent faces its direction of travel.
class MoveSystem : public kel::Component {
 public:
  float speed = 5.0f;
  kel::Ref<kel::Joystick> joystickControl;
  kel::Ref<kel::NavAgent> navigationAgent;
  /// True while the stick is deflected.
  bool move = false;
  std::function<void()> isMove;
  std::function<void()> isStop;

  float Speed() const { return speed; }
  void SetSpeed(float s) { speed = s; }
  const std::function<void()>& IsMove() const { return isMove; }
  void SetIsMove(std::function<void()> f) { isMove = std::move(f); }
  const std::function<void()>& IsStop() const { return isStop; }
  void SetIsStop(std::function<void()> f) { isStop = std::move(f); }
  bool Move() const { return move; }

  void Tick() override;

 private:
  void DoMove();
  void CallMoveEvents(const kel::Vec3& input);
};
