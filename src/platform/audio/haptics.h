#pragma once
// Short vibrations, where the device has a motor (SDL's haptic devices: phones, game pads).
// Touch feedback goes with the sound: both answer the player's actions, and the settings switch
// them apart. Nothing is opened in headless runs; pulses are still counted, for tests.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/scene/scene.h"

namespace kel {

class Haptics : public SceneSystem {
 public:
  explicit Haptics(Scene&) {}
  ~Haptics() override;

  /// Opens the first device that can rumble. False with `error` set when there is none (the
  /// usual case on a desktop); pulses then only count.
  bool Open(std::string& error);
  bool HasDevice() const { return _device != nullptr; }
  /// Switches vibration on or off (the settings panel).
  void SetEnabled(bool on) { _enabled = on; }
  bool Enabled() const { return _enabled; }
  /// A vibration of `milliseconds` at `strength` (0 to 1), when enabled.
  void Pulse(int milliseconds, float strength = 0.6f);
  /// Pulses asked for while enabled (whether or not a motor ran them).
  int64_t PulseCount() const { return _pulses; }

 private:
  void* _device = nullptr;
  bool _enabled = true;
  int64_t _pulses = 0;
};

}  // namespace kel
