#include "platform/motion/particle_effect.h"

#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace kel {

void ParticleEffect::Play() {
  _playing = true;
  _elapsed = 0.0f;
  ++_play_count;
}

void ParticleEffect::Stop() { _playing = false; }

void ParticleEffect::Wake() {
  if (play_on_wake) Play();
}

void ParticleEffect::Tick() {
  if (!_playing) return;
  _elapsed += GetScene().DeltaTime();
  if (!loop && _elapsed >= duration) _playing = false;
}

void ParticleEffect::OnDisable() { _playing = false; }

KEL_COMPONENT(ParticleEffect, Setting("duration", &ParticleEffect::duration), Setting("loop", &ParticleEffect::loop),
              Setting("play_on_wake", &ParticleEffect::play_on_wake));

}  // namespace kel
