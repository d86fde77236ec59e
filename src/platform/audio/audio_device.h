#pragma once
// The sound card: an SDL audio device that pulls blocks from a Mixer on the library's audio
// thread. The library's types stay in audio_device.cpp. SDL_AUDIODRIVER chooses the driver as
// usual ("disk" with SDL_DISKAUDIOFILE writes the stream to a file, which the tests listen to).

#include <memory>
#include <string>

namespace kel {

class Mixer;

class AudioDevice {
 public:
  /// Frames of one block the device asks for (about 11 ms at 48 kHz).
  static constexpr int kBlockFrames = 512;

  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// Opens the default output at the mixer's rate, 16-bit stereo, and starts pulling. Null with
  /// `error` set when the system has no usable output.
  static std::unique_ptr<AudioDevice> Open(Mixer& mixer, std::string& error);

  /// Holds the mixing thread off while the caller changes the mixer.
  void Lock();
  void Unlock();
  /// The driver in use ("pulseaudio", "alsa", "disk", ...).
  const std::string& Driver() const { return _driver; }

 private:
  AudioDevice() = default;
  uint32_t _id = 0;
  std::string _driver;
};

/// Holds an AudioDevice's lock for a scope; does nothing without a device.
class AudioLock {
 public:
  explicit AudioLock(AudioDevice* device) : _device(device) {
    if (_device) _device->Lock();
  }
  ~AudioLock() {
    if (_device) _device->Unlock();
  }
  AudioLock(const AudioLock&) = delete;
  AudioLock& operator=(const AudioLock&) = delete;

 private:
  AudioDevice* _device;
};

}  // namespace kel
