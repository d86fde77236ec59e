/*
 * Flies a touched money item to its collector and pays out on arrival. OnTriggerEnter switches the
 * collider off and calls StartFly, which sets _owner and starts CR_Fly; the routine moves the item
 * each frame, then calls OnTake and destroys it.
 */
#include "economy/zub_stuf.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/list_extension.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace {
constexpr float kPi = 3.14159265f;
}

bool ZUB_Stuf::CheckSettings(std::string& error) {
  if (!(SPEED > 0.0f)) return error = "_SPEED must be above 0: the flight time is the distance over it", false;
  return true;
}

void ZUB_Stuf::Wake() {
  _transform = &transform();
  _start_pos = transform().Position();
  _collider = Owner().GetComponent<kel::Collider>();
}

void ZUB_Stuf::OnTriggerEnter(kel::Collider& other) {
  if (_owner) return;  // taken once
  DoComponentAction<ZUB_PickUp>(other.Owner(), [this](ZUB_PickUp* pick_up) {
    if (kel::Collider* own = _collider.Get()) own->SetEnabled(false);
    StartFly(pick_up);
  });
}

void ZUB_Stuf::StartFly(ZUB_PickUp* owner) {
  if (!owner) return;
  _owner = owner;
  _end = owner->transform().Position() + kel::Vec3(0.0f, ADD_H, 0.0f);
  const float distance = glm::length(owner->transform().Position() - transform().Position());
  // The time is fixed here: 6 units at speed 3 take 2 s, however far the collector moves
  // meanwhile.
  StartRoutine(CR_Fly(SPEED > 0.0f ? distance / SPEED : 0.0f));
}

kel::Routine ZUB_Stuf::CR_Fly(float time) {
  const float total = time;
  while (true) {
    if (time <= 0.0f) {
      // If the collector is gone, the item is destroyed without paying.
      if (ZUB_PickUp* owner = _owner.Get()) owner->OnTake(this);
      GetScene().Destroy(&Owner());
      co_return;
    }
    // Stopping at 0 makes the last step k = 1, so the item is placed at _end before the next pass
    // pays out.
    time = std::max(0.0f, time - GetScene().DeltaTime());
    const float k = (total - time) / total;
    const float h = std::sin(k * kPi) * FLY_H;
    // The target follows the collector, so the path bends towards it.
    if (const ZUB_PickUp* owner = _owner.Get()) _end = owner->transform().Position() + kel::Vec3(0.0f, ADD_H, 0.0f);
    transform().SetPosition(_start_pos + (_end - _start_pos) * std::clamp(k, 0.0f, 1.0f) + kel::Vec3(0.0f, h, 0.0f));
    co_await kel::NextFrame{};
  }
}
