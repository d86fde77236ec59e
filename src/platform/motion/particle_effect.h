#pragma once
#include <cstdint>

#include "platform/scene/component.h"

namespace kel {

/// A particle effect on a scene object: play, stop, is playing. Plays for `duration` seconds
/// (looping effects play until stopped).
class ParticleEffect : public Component {
 public:
  float duration = 1.0f;
  bool loop = false;
  bool play_on_wake = false;

  void Play();
  void Stop();
  bool IsPlaying() const { return _playing; }
  /// How many times Play has been called (a burst counter for tests and the debug view).
  int32_t PlayCount() const { return _play_count; }
  /// Seconds since the last Play.
  float Elapsed() const { return _elapsed; }

  void Wake() override;
  void Tick() override;
  void OnDisable() override;

 private:
  bool _playing = false;
  int32_t _play_count = 0;
  float _elapsed = 0.0f;
};

}  // namespace kel
