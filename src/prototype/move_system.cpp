/*
 * Turns stick deflection into agent movement each tick, calling isMove or isStop only when the
 * stick leaves or returns to rest.
 */
#include "prototype/move_system.h"

#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

void MoveSystem::Tick() { DoMove(); }

void MoveSystem::DoMove() {
  if (!joystickControl || !navigationAgent) return;
  const float v = joystickControl->Vertical();
  const float u = joystickControl->Horizontal();
  CallMoveEvents(kel::Vec3(-v, 0.0f, u));
  const float dt = GetScene().DeltaTime();
  if (!navigationAgent) return;  // a movement callback may have removed it
  // Full up at speed 5 with dt 0.02 moves the agent by -0.1 on x.
  navigationAgent->Move(kel::Vec3(speed * -v * dt, speed * 0.0f * dt, u * speed * dt));
}

void MoveSystem::CallMoveEvents(const kel::Vec3& input) {
  // Returning here keeps the last facing, since a zero vector gives LookRotation no direction.
  if (kel::Approximately(input, kel::Vec3(0.0f))) {
    if (move) {
      // Cleared before the callback, so Move() already reads false inside it.
      move = false;
      if (isStop) {
        const std::function<void()> on_stop = isStop;  // the callback may replace itself
        on_stop();
      }
    }
    return;
  }
  if (!move) {
    move = true;
    if (isMove) {
      const std::function<void()> on_move = isMove;  // the callback may replace itself
      on_move();
    }
  }
  if (navigationAgent) navigationAgent->transform().SetRotation(kel::LookRotation(input, kel::Vec3(0, 1, 0)));
}

