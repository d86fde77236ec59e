/*
 * Looks sounds up by name and starts them as voices on the mixer, which is run either by the
 * device's thread or, during a capture, by AdvanceFrame. Calls that change voices, buses or the
 * capture take an AudioLock first; without a device it does nothing, so the same code serves every
 * kind of run. Voices point straight at the clips kept here, so a clip must outlive the voices
 * that play it.
 */
#include "platform/audio/audio.h"

#include <cmath>

#include "platform/audio/audio_device.h"
#include "platform/audio/wav_file.h"
#include "platform/log/log.h"

namespace kel {

Audio::Audio(Scene&) {}

Audio::~Audio() {
  _device.reset();  // the device's thread stops before the mixer and the clips go
}

int Audio::LoadSounds(const std::vector<std::string>& names, const std::string& folder) {
  int loaded = 0;
  for (const std::string& name : names) {
    auto clip = std::make_unique<SoundClip>();
    std::string error;
    if (!LoadWavFile(folder + "/" + name + ".wav", *clip, error)) {
      log::Warning("sound \"" + name + "\" is left silent: " + error);
      continue;
    }
    clip->name = name;
    // Taken only after the file is read, so slow disk work does not hold up the mixing thread.
    AudioLock lock(_device.get());
    _clips[name] = std::move(clip);
    ++loaded;
  }
  return loaded;
}

void Audio::AddSound(SoundClip clip) {
  AudioLock lock(_device.get());
  // A clip a voice still plays must not go: voices of the old one are stopped first.
  if (_clips.count(clip.name)) _mixer.StopAll();
  // A copy, because the assignment below evaluates its right side first and has moved the clip's
  // own name away by the time the key is needed.
  std::string name = clip.name;
  _clips[name] = std::make_unique<SoundClip>(std::move(clip));
}

bool Audio::HasSound(std::string_view name) const { return Clip(name) != nullptr; }

const SoundClip* Audio::Clip(std::string_view name) const {
  const auto it = _clips.find(name);
  return it == _clips.end() ? nullptr : it->second.get();
}

VoiceId Audio::Play(std::string_view name, float gain, float pitch, AudioBus bus) {
  const SoundClip* clip = Clip(name);
  if (!clip || _muted || !HasOutput()) return {};
  AudioLock lock(_device.get());
  return _mixer.Play(*clip, gain, pitch, false, bus);
}

VoiceId Audio::Loop(std::string_view name, float gain, float pitch, AudioBus bus) {
  const SoundClip* clip = Clip(name);
  if (!clip || _muted || !HasOutput()) return {};
  AudioLock lock(_device.get());
  return _mixer.Play(*clip, gain, pitch, true, bus);
}

void Audio::SetGain(VoiceId voice, float gain) {
  AudioLock lock(_device.get());
  _mixer.SetGain(voice, gain);
}

void Audio::SetPitch(VoiceId voice, float pitch) {
  AudioLock lock(_device.get());
  _mixer.SetPitch(voice, pitch);
}

void Audio::Stop(VoiceId voice) {
  AudioLock lock(_device.get());
  _mixer.Stop(voice);
}

bool Audio::Playing(VoiceId voice) const {
  AudioLock lock(_device.get());
  return _mixer.Playing(voice);
}

// Works out both gains afresh from the mute and each bus's switch, so unmuting brings the switches
// back as they were. Voices dropped by muting do not return, loops included.
void Audio::ApplyBuses() {
  AudioLock lock(_device.get());
  for (const AudioBus bus : {AudioBus::effects, AudioBus::music})
    _mixer.SetBusGain(bus, !_muted && _bus_on[static_cast<size_t>(bus)] ? 1.0f : 0.0f);
  if (_muted) _mixer.StopAll();
}

void Audio::SetBusOn(AudioBus bus, bool on) {
  _bus_on[static_cast<size_t>(bus)] = on;
  ApplyBuses();
}

void Audio::SetMuted(bool muted) {
  _muted = muted;
  ApplyBuses();
}

bool Audio::OpenDevice(std::string& error) {
  if (_device) return true;
  // The capture ends before the device's thread starts, so the two never mix from the same mixer.
  _capturing = false;
  _device = AudioDevice::Open(_mixer, error);
  return _device != nullptr;
}

void Audio::StartCapture() {
  if (!_device) _capturing = true;
}

void Audio::AdvanceFrame(float dt) {
  if (!_capturing || !(dt > 0.0f)) return;
  // At 48000 frames a second a dt of 0.0167 owes 801.6 frames: 801 are mixed now, and the 0.6 left
  // over makes the next such frame owe 802.2.
  _owed += static_cast<double>(dt) * _mixer.Rate();
  const int frames = static_cast<int>(std::floor(_owed));
  if (frames <= 0) return;
  _owed -= frames;
  _scratch.resize(static_cast<size_t>(frames) * Mixer::kChannels);
  _mixer.Mix(_scratch.data(), frames);
}

void Audio::SetCapture(std::function<void(const int16_t*, int)> capture) {
  AudioLock lock(_device.get());
  _mixer.SetCapture(std::move(capture));
}

}  // namespace kel
