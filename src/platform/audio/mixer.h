#pragma once
// The game's mixer: a fixed set of voices, each playing one clip at its own gain and pitch
// (resampled to the output rate), summed on two buses (effects and music) and passed through a
// limiter, so any number of voices never clips. It knows nothing of the sound card: the device
// (audio_device.h) or a frame loop pulls blocks from Mix. It is not locked: whoever drives it
// from two threads holds the device's lock around every call.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/audio/limiter.h"
#include "platform/audio/sound_clip.h"

namespace kel {

/// Which switch of the settings a voice answers to.
enum class AudioBus : uint8_t { effects = 0, music = 1 };

/// A playing voice: a slot and the generation it was started in. A handle of a voice that has
/// ended (or been stolen for a newer sound) reads as stopped and is ignored by every call.
struct VoiceId {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0: no voice
  explicit operator bool() const { return generation != 0; }
};

class Mixer {
 public:
  static constexpr int kVoices = 32;
  static constexpr int kChannels = 2;
  /// Frames mixed in one pass; longer requests are mixed in several.
  static constexpr int kBlock = 256;

  /// A mixer writing `rate` frames a second.
  explicit Mixer(int rate = 48000);

  int Rate() const { return _rate; }

  /// Starts `clip` (which must outlive the voice) at `gain` and `pitch` (2 is an octave up).
  /// When every voice is busy the oldest sound that does not loop gives way. Empty when the clip
  /// is empty or the pitch is not positive.
  VoiceId Play(const SoundClip& clip, float gain, float pitch, bool loop, AudioBus bus);
  /// Moves a voice's gain to `gain` over a few milliseconds (no click).
  void SetGain(VoiceId voice, float gain);
  /// Changes a voice's pitch from the next sample on.
  void SetPitch(VoiceId voice, float pitch);
  /// Fades a voice out over a few milliseconds and frees it.
  void Stop(VoiceId voice);
  /// True while the voice sounds (also while it fades out after Stop).
  bool Playing(VoiceId voice) const;
  /// Voices sounding now.
  int ActiveVoices() const;
  /// Stops every voice at once.
  void StopAll();

  /// The level of a bus (0 switches it off), reached over a few milliseconds (at once while
  /// nothing plays on it).
  void SetBusGain(AudioBus bus, float gain);
  float BusGain(AudioBus bus) const { return _bus_target[static_cast<size_t>(bus)]; }

  /// Mixes the next `frames` frames into `out` (interleaved stereo, 16-bit).
  void Mix(int16_t* out, int frames);
  /// Frames mixed so far.
  int64_t FramesMixed() const { return _frames; }
  /// Called with every block Mix writes, on the thread that mixes: tests and the capture file
  /// listen here. Null stops listening.
  void SetCapture(std::function<void(const int16_t* samples, int frames)> capture) { _capture = std::move(capture); }

 private:
  struct Voice {
    const SoundClip* clip = nullptr;
    double position = 0.0;  // in the clip's samples
    double step = 1.0;      // clip samples per output frame
    float gain = 0.0f;      // now
    float target = 0.0f;    // where the gain is going
    bool loop = false;
    bool stopping = false;
    AudioBus bus = AudioBus::effects;
    uint32_t generation = 0;
    uint64_t started = 0;   // start order, for stealing the oldest
  };
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  void MixVoice(Voice& v, float* bus, int n);
  void MixBlock(int16_t* out, int n);

  int _rate;
  float _ramp;  // one-pole coefficient of gain changes per frame
  std::array<Voice, kVoices> _voices{};
  uint32_t _next_generation = 1;
  uint64_t _starts = 0;
  std::array<float, 2> _bus_gain{1.0f, 1.0f};
  std::array<float, 2> _bus_target{1.0f, 1.0f};
  std::array<std::vector<float>, 2> _bus_mix;
  Limiter _limiter;
  int64_t _frames = 0;
  std::function<void(const int16_t*, int)> _capture;
};

}  // namespace kel
