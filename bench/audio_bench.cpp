#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "figures.h"
#include "platform/audio/mixer.h"

namespace {

// The mixer's cost for 10 ms of sound (480 frames at 48 kHz) with 16 voices sounding: clips at
// the effects' 22.05 kHz, each at its own pitch and gain, so every voice is resampled, and loud
// enough together that the limiter works. Goal: at most 50 us.
void BM_AudioMix16(benchmark::State& state) {
  kel::SoundClip clip;
  clip.name = "tone";
  clip.rate = 22050;
  for (int i = 0; i < 22050; ++i) clip.samples.push_back(0.8f * std::sin(6.2831853f * 440.0f * i / 22050.0f));
  kel::Mixer mixer(48000);
  for (int v = 0; v < 16; ++v) mixer.Play(clip, 0.6f, 0.75f + 0.05f * v, true, v < 2 ? kel::AudioBus::music : kel::AudioBus::effects);
  std::vector<int16_t> out(480 * kel::Mixer::kChannels);
  for (auto _ : state) {
    mixer.Mix(out.data(), 480);
    benchmark::DoNotOptimize(out.data());
  }
  if (mixer.ActiveVoices() != 16) state.SkipWithError("a voice stopped");
  kel::bench::FigureTime(state, "audio_mix_16", "us");
}
BENCHMARK(BM_AudioMix16);

}  // namespace
