#pragma once
// The scene's sound, as the game sees it: sounds by name, played on the mixer. Nothing here
// names the library underneath. Where the mixed sound goes is chosen once per run:
//
//   - nowhere (headless runs): names are known and calls are cheap, but no voice starts;
//   - the sound card (OpenDevice, window runs): the device's thread mixes;
//   - a capture (StartCapture): the frame loop mixes each frame's length of sound itself
//     (AdvanceFrame), so the samples line up with game time exactly; tests listen there.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_clip.h"
#include "platform/scene/scene.h"

namespace kel {

class AudioDevice;

class Audio : public SceneSystem {
 public:
  explicit Audio(Scene& scene);
  ~Audio() override;

  /// Loads `names` from `folder` (<name>.wav each). A file that is missing or cannot be read is
  /// logged once as a warning naming it, and that sound then plays nothing; the rest still load.
  /// Returns how many loaded.
  int LoadSounds(const std::vector<std::string>& names, const std::string& folder);
  /// Adds a sound made in code (tests, benchmarks) under its name, replacing one of that name.
  void AddSound(SoundClip clip);
  /// True when `name` loaded.
  bool HasSound(std::string_view name) const;

  /// Plays the named sound once; an empty handle when it is unknown, muted or there is no output.
  VoiceId Play(std::string_view name, float gain = 1.0f, float pitch = 1.0f, AudioBus bus = AudioBus::effects);
  /// Plays the named sound over and over until stopped.
  VoiceId Loop(std::string_view name, float gain = 1.0f, float pitch = 1.0f, AudioBus bus = AudioBus::effects);
  void SetGain(VoiceId voice, float gain);
  void SetPitch(VoiceId voice, float pitch);
  void Stop(VoiceId voice);
  bool Playing(VoiceId voice) const;

  /// The settings' switches: a bus that is off is silent (its voices carry on unheard).
  void SetBusOn(AudioBus bus, bool on);
  bool BusOn(AudioBus bus) const { return _bus_on[static_cast<size_t>(bus)]; }
  /// --mute: silent whatever the settings say, and no voice starts.
  void SetMuted(bool muted);
  bool Muted() const { return _muted; }

  /// Sends the sound to the sound card. False with `error` set when there is none; the game then
  /// runs silent.
  bool OpenDevice(std::string& error);
  bool HasDevice() const { return _device != nullptr; }
  /// Mixes in the frame loop from now on (AdvanceFrame) instead of on a device.
  void StartCapture();
  /// True when voices start: a device is open or a capture runs.
  bool HasOutput() const { return _device || _capturing; }
  /// Capture runs: mixes the sound of `dt` seconds (whole frames, remainders carried over).
  void AdvanceFrame(float dt);
  /// Listens to every mixed block (on the mixing thread); see Mixer::SetCapture.
  void SetCapture(std::function<void(const int16_t* samples, int frames)> capture);

  /// The mixer itself (benchmarks; tests). Lock around calls while a device runs.
  Mixer& GetMixer() { return _mixer; }

 private:
  const SoundClip* Clip(std::string_view name) const;
  void ApplyBuses();

  Mixer _mixer;
  std::unique_ptr<AudioDevice> _device;
  std::map<std::string, std::unique_ptr<SoundClip>, std::less<>> _clips;
  bool _capturing = false;
  double _owed = 0.0;  // frames of sound the capture has yet to mix
  bool _muted = false;
  bool _bus_on[2] = {true, true};
  std::vector<int16_t> _scratch;
};

}  // namespace kel
