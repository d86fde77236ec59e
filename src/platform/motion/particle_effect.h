#pragma once
#include <array>
#include <cstdint>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/debug_draw.h"

namespace kel {

/// A particle effect on a scene object: play, stop, is playing. Plays for `duration` seconds
/// (looping effects play until stopped).
///
/// While it plays it emits `rate` particles a second (plus `burst` at each Play) from its object's
/// world position, each flying out at `speed` for `lifetime` seconds in a direction that depends
/// only on how many particles the effect has emitted, so a run repeats exactly. At most
/// kMaxParticles live at once (the oldest makes room); drawing reads them through ParticleAt(i).
class ParticleEffect : public Component {
 public:
  static constexpr int32_t kMaxParticles = 32;

  /// One live particle, in world space.
  struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float age = 0.0f;
  };

  float duration = 1.0f;
  bool loop = false;
  bool play_on_wake = false;
  /// Particles a second while playing.
  float rate = 0.0f;
  /// Particles emitted at once by each Play.
  int32_t burst = 0;
  /// Seconds a particle lives.
  float lifetime = 0.5f;
  /// Units a second a particle flies.
  float speed = 1.0f;
  /// How a particle looks: its colour at birth (it fades out over its life) and its width in
  /// world units.
  Color color{1.0f, 0.84f, 0.3f, 1.0f};
  float size = 0.18f;

  void Play();
  void Stop();
  bool IsPlaying() const { return _playing; }
  /// How many times Play has been called (a burst counter for tests and the debug view).
  int32_t PlayCount() const { return _play_count; }
  /// Seconds since the last Play.
  float Elapsed() const { return _elapsed; }

  /// Particles alive now (they outlive a Stop until their lifetime ends).
  int32_t ParticleCount() const { return _live; }
  /// Live particle `i`, 0 <= i < ParticleCount(), oldest first.
  const Particle& ParticleAt(int32_t i) const { return _particles[static_cast<size_t>((_first + i) % kMaxParticles)]; }
  /// Particles emitted since the effect was made.
  int64_t EmittedCount() const { return _emitted; }

  bool CheckSettings(std::string& error) override;
  void Wake() override;
  void Tick() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Emit();

  bool _playing = false;
  int32_t _play_count = 0;
  float _elapsed = 0.0f;
  float _to_emit = 0.0f;  // fraction of a particle carried to the next tick
  std::array<Particle, kMaxParticles> _particles{};
  int32_t _first = 0;
  int32_t _live = 0;
  int64_t _emitted = 0;
};

}  // namespace kel
