#include "platform/audio/audio_device.h"

#include <SDL.h>

#include "platform/audio/mixer.h"

namespace kel {
namespace {

void Pull(void* user, Uint8* stream, int bytes) {
  auto* mixer = static_cast<Mixer*>(user);
  mixer->Mix(reinterpret_cast<int16_t*>(stream), bytes / static_cast<int>(sizeof(int16_t) * Mixer::kChannels));
}

}  // namespace

AudioDevice::~AudioDevice() {
  if (_id) SDL_CloseAudioDevice(_id);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<AudioDevice> AudioDevice::Open(Mixer& mixer, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<AudioDevice> device(new AudioDevice());
  SDL_AudioSpec want{};
  want.freq = mixer.Rate();
  want.format = AUDIO_S16SYS;
  want.channels = Mixer::kChannels;
  want.samples = kBlockFrames;
  want.callback = &Pull;
  want.userdata = &mixer;
  SDL_AudioSpec got{};
  // No changes allowed: SDL converts to what the hardware takes, the mixer always writes this.
  device->_id = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device->_id == 0) {
    error = SDL_GetError();
    return nullptr;  // the destructor quits the subsystem
  }
  device->_driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
  SDL_PauseAudioDevice(device->_id, 0);
  return device;
}

void AudioDevice::Lock() { SDL_LockAudioDevice(_id); }
void AudioDevice::Unlock() { SDL_UnlockAudioDevice(_id); }

}  // namespace kel
