#include "platform/motion/motion_types.h"

#include "platform/motion/animation_player.h"
#include "platform/motion/particle_effect.h"
#include "platform/settings/settings.h"
#include "platform/mesh/mesh.h"  // the Color record

namespace kel {
namespace {

// The clip list is not a setting (clips come from model files), but a copy of a player must have
// its clips: they ride along with the copy of "play_on_wake".
FieldInfo PlayOnWakeSetting() {
  FieldInfo f = Setting("play_on_wake", &AnimationPlayer::play_on_wake);
  f.copy = [copy = f.copy](const void* src, void* dst, const CloneContext& ctx) {
    copy(src, dst, ctx);
    const auto* from = static_cast<const AnimationPlayer*>(src);
    auto* to = static_cast<AnimationPlayer*>(dst);
    for (size_t i = 0; i < from->ClipCount(); ++i) {
      to->AddClip(from->StateAt(i).ClipPointer());
    }
  };
  return f;
}

}  // namespace

void RegisterMotionTypes(Registry& registry) {
  registry.Add<AnimationPlayer>("AnimationPlayer", {
      PlayOnWakeSetting(),
  });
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
