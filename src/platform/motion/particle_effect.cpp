#include "platform/motion/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/component_list.h"
#include "platform/scene/scene.h"

namespace kel {

namespace {

// A well-mixed 32-bit value of `n` (a fixed function: the same emission gets the same direction).
uint32_t Mix(uint64_t n) {
  n += 0x9E3779B97F4A7C15ull;
  n = (n ^ (n >> 30)) * 0xBF58476D1CE4E5B9ull;
  n = (n ^ (n >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((n ^ (n >> 31)) >> 32);
}

float Unit(uint32_t bits) { return static_cast<float>(bits >> 8) * (1.0f / 16777216.0f); }

// A direction on the upper half sphere, spread evenly over its area.
Vec3 Direction(int64_t index) {
  const float y = Unit(Mix(static_cast<uint64_t>(index) * 2));
  const float angle = Unit(Mix(static_cast<uint64_t>(index) * 2 + 1)) * 6.2831853f;
  const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
  return Vec3(r * std::cos(angle), y, r * std::sin(angle));
}

}  // namespace

void ParticleEffect::Play() {
  _playing = true;
  _elapsed = 0.0f;
  _to_emit = 0.0f;
  ++_play_count;
  for (int32_t i = 0; i < burst; ++i) Emit();
}

void ParticleEffect::Stop() { _playing = false; }

void ParticleEffect::Emit() {
  const int32_t slot = (_first + _live) % kMaxParticles;
  if (_live == kMaxParticles) {
    _first = (_first + 1) % kMaxParticles;  // the oldest makes room
  } else {
    ++_live;
  }
  Particle& p = _particles[static_cast<size_t>(slot)];
  p.position = transform().Position();
  p.velocity = Direction(_emitted) * speed;
  p.age = 0.0f;
  ++_emitted;
}

bool ParticleEffect::CheckSettings(std::string& error) {
  if (!(rate >= 0.0f) || !(lifetime >= 0.0f) || burst < 0) {
    error = "\"rate\", \"burst\" and \"lifetime\" must not be negative";
    return false;
  }
  return true;
}

void ParticleEffect::Wake() {
  if (play_on_wake) Play();
}

void ParticleEffect::Tick() {
  const float dt = GetScene().DeltaTime();
  // Age and move the live ones; the oldest are at the front, so expired ones leave from there.
  for (int32_t i = 0; i < _live; ++i) {
    Particle& p = _particles[static_cast<size_t>((_first + i) % kMaxParticles)];
    p.age += dt;
    p.position += p.velocity * dt;
  }
  while (_live > 0 && _particles[static_cast<size_t>(_first)].age >= lifetime) {
    _first = (_first + 1) % kMaxParticles;
    --_live;
  }
  if (!_playing) return;
  _elapsed += dt;
  if (rate > 0.0f) {
    _to_emit += rate * dt;
    // Never more than the array holds in one tick, however long the frame.
    int32_t n = static_cast<int32_t>(std::min(_to_emit, static_cast<float>(kMaxParticles)));
    _to_emit -= static_cast<float>(n);
    if (_to_emit > 1.0f) _to_emit = 0.0f;
    while (n-- > 0) Emit();
  }
  if (!loop && _elapsed >= duration) _playing = false;
}

void ParticleEffect::OnEnable() { GetScene().System<ComponentList<ParticleEffect>>().Join(*this); }

void ParticleEffect::OnDisable() {
  _playing = false;
  if (auto* list = GetScene().FindSystem<ComponentList<ParticleEffect>>()) list->Leave(*this);
}

}  // namespace kel
