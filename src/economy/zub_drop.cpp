/*
 * Flies its object along an arc and switches it off on landing. The first Tick of an activation
 * calls Init, which fixes start, target and flight time; OnDisable clears _started, so the next
 * activation draws a new target.
 */
#include "economy/zub_drop.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
}  // namespace

bool ZUB_Drop::CheckSettings(std::string& error) {
  if (!(SPEED > 0.0f)) return error = "_SPEED must be above 0: the flight time is the distance over it", false;
  return true;
}

void ZUB_Drop::Init() {
  _started = true;
  _transform = &transform();
  _start_pos = transform().Position();
  const float angle = GetScene().Random().Range(0.0f, kTwoPi);
  // The radius is drawn evenly, so landing points gather towards the middle.
  const float r = GetScene().Random().Range(0.0f, 1.0f);
  _trg_pos = _start_pos + kel::Vec3(std::cos(angle) * r * RAD, -DROP_H, std::sin(angle) * r * RAD);
  _time = _start_time = SPEED > 0.0f ? glm::length(_trg_pos - _start_pos) / SPEED : 0.0f;
}

void ZUB_Drop::OnDisable() { _started = false; }

void ZUB_Drop::Tick() {
  if (!_started) Init();
  _time -= GetScene().DeltaTime();
  if (_time <= 0.0f) {
    Owner().SetActive(false);
    return;
  }
  // A zero _start_time has already returned above, so this never divides by zero.
  const float k = (_start_time - _time) / _start_time;
  const float h = std::sin(k * kPi) * FLY_H;
  transform().SetPosition(_start_pos + (_trg_pos - _start_pos) * std::clamp(k, 0.0f, 1.0f) + kel::Vec3(0.0f, h, 0.0f));
}
