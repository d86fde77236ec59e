#include "platform/motion/motion_types.h"

#include "platform/motion/particle_effect.h"
#include "platform/content/settings.h"
#include "platform/render/mesh.h"  // the Color record

namespace kel {

void RegisterMotionTypes(Registry& registry) {
  registry.Add<ParticleEffect>("ParticleEffect", {
      Setting("duration", &ParticleEffect::duration),
      Setting("loop", &ParticleEffect::loop),
      Setting("play_on_wake", &ParticleEffect::play_on_wake),
      Setting("rate", &ParticleEffect::rate),
      Setting("burst", &ParticleEffect::burst),
      Setting("lifetime", &ParticleEffect::lifetime),
      Setting("speed", &ParticleEffect::speed),
      Setting("color", &ParticleEffect::color),
      Setting("size", &ParticleEffect::size),
  });
}

}  // namespace kel
