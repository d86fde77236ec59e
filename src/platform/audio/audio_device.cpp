#include "platform/audio/audio_device.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/audio/mixer.h"

namespace kel {
namespace {

// True when the kernel lists a sound card for ALSA.
bool AlsaHasCard() {
  std::ifstream cards("/proc/asound/cards");
  if (!cards) return false;
  std::stringstream text;
  text << cards.rdbuf();
  return text.str().find("no soundcards") == std::string::npos && !text.str().empty();
}

// Whether to try at all, and which drivers: SDL_AUDIODRIVER when it names one; SDL's own order
// where ALSA has a card; a sound server alone where one listens but there is no card (a
// container); else none, since probing drivers without any hardware only fills the terminal
// with the libraries' complaints.
bool ChooseDrivers(std::string& error) {
#ifdef __EMSCRIPTEN__
  return true;  // a web page plays through the browser's Web Audio, SDL's only driver there
#endif
  if (std::getenv("SDL_AUDIODRIVER") || AlsaHasCard()) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ignored;
  const auto listening = [&](const char* name) {
    return runtime && std::filesystem::exists(std::filesystem::path(runtime) / name, ignored);
  };
  const bool server = std::getenv("PULSE_SERVER") || listening("pulse/native") || listening("pipewire-0");
  if (!server) {
    error = "no sound card (SDL_AUDIODRIVER chooses a driver)";
    return false;
  }
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "pulseaudio,pipewire");
  return true;
}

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
  if (!ChooseDrivers(error)) return nullptr;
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
