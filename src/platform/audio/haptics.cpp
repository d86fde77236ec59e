/*
 * Keeps one SDL rumble device open from a successful Open until destruction, and plays pulses on
 * it. The haptic subsystem stays up only while a device is held.
 */
#include "platform/audio/haptics.h"

#include <SDL.h>

#include <algorithm>

namespace kel {

Haptics::~Haptics() {
  if (_device) {
    SDL_HapticClose(static_cast<SDL_Haptic*>(_device));
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  }
}

bool Haptics::Open(std::string& error) {
  if (_device) return true;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    error = SDL_GetError();
    return false;
  }
  for (int i = 0; i < SDL_NumHaptics(); ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (!h) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      _device = h;
      return true;
    }
    SDL_HapticClose(h);
  }
  // Undoes the init above, since the destructor quits the subsystem only when a device was kept.
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  error = "no device that can vibrate";
  return false;
}

// Out of range values are limited: 5000 ms at strength 2 plays as 1000 ms at 1.
void Haptics::Pulse(int milliseconds, float strength) {
  if (!_enabled || milliseconds <= 0) return;
  ++_pulses;
  if (_device)
    SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(_device), std::clamp(strength, 0.0f, 1.0f),
                         static_cast<Uint32>(std::min(milliseconds, 1000)));
}

}  // namespace kel
