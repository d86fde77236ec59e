#pragma once
// WAV files: the game's sounds are read from them and captured audio is written to them. Only
// integer PCM is read (8 or 16 bits, one or two channels; two are averaged to one), which is what
// tools/make_sounds.py writes; anything else is refused with a message that names the file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/sound_clip.h"

namespace kel {

/// Reads the WAV file at `path` into `out` (its name left alone). False with `error` set to one
/// line naming the file and what is wrong with it.
bool LoadWavFile(const std::string& path, SoundClip& out, std::string& error);
/// The same for a file's bytes; `path` only names it in messages.
bool ParseWav(const uint8_t* data, size_t size, const std::string& path, SoundClip& out, std::string& error);
/// Writes 16-bit PCM frames (`channels` interleaved samples each) as a WAV file. False with
/// `error` set when it cannot be written.
bool WriteWavFile(const std::string& path, const int16_t* samples, size_t frames, int channels, int rate,
                  std::string& error);

}  // namespace kel
