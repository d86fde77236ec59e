/*
 * Sums the playing voices into one mono buffer per bus, blends the two buses, runs the limiter
 * over the result and writes each sample to both channels. Voices live in fixed slots, and a null
 * clip marks a free one. A VoiceId pairs a slot with a generation, so a handle to an ended voice
 * finds nothing even after its slot is reused. Nothing here locks: callers must hold the mixing
 * thread off themselves.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kel {
namespace {

// Below this a fading voice is silent and is freed.
constexpr float kSilent = 1e-4f;

}  // namespace

Mixer::Mixer(int rate) : _rate(rate), _limiter(rate) {
  // The share of the gap to its target that a gain closes per sample. At 48000 Hz, 4 ms is 192
  // samples, so about 1/192 each, and some 63% of the gap is gone after 4 ms.
  _ramp = 1.0f - std::exp(-1.0f / (0.004f * static_cast<float>(rate)));  // 4 ms
  for (auto& b : _bus_mix) b.assign(kBlock, 0.0f);
}

Mixer::Voice* Mixer::Find(VoiceId id) {
  if (!id || id.slot >= kVoices) return nullptr;
  Voice& v = _voices[id.slot];
  return v.clip && v.generation == id.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const { return const_cast<Mixer*>(this)->Find(id); }

VoiceId Mixer::Play(const SoundClip& clip, float gain, float pitch, bool loop, AudioBus bus) {
  // A pitch of zero would hold the voice on one sample for good, and a negative one would read
  // before the clip's start.
  if (clip.Empty() || !(pitch > 0.0f) || !std::isfinite(pitch) || !std::isfinite(gain)) return {};
  Voice* chosen = nullptr;
  for (Voice& v : _voices) {
    if (!v.clip) {
      chosen = &v;
      break;
    }
  }
  if (!chosen) {
    // Every voice is busy: the oldest one-shot makes way (loops carry on: music, painting).
    for (Voice& v : _voices) {
      if (!v.loop && (!chosen || v.started < chosen->started)) chosen = &v;
    }
    if (!chosen) return {};
  }
  Voice& v = *chosen;
  v.clip = &clip;
  v.position = 0.0;
  // Clip samples passed per output frame: a 24000 Hz clip at pitch 1 on a 48000 Hz mixer steps by
  // 0.5.
  v.step = static_cast<double>(pitch) * clip.rate / _rate;
  v.gain = v.target = std::max(gain, 0.0f);  // an onset starts at once: its attack is the sound
  v.loop = loop;
  v.stopping = false;
  v.bus = bus;
  v.generation = _next_generation++;
  if (_next_generation == 0) _next_generation = 1;
  v.started = ++_starts;
  return {static_cast<uint32_t>(&v - _voices.data()), v.generation};
}

void Mixer::SetGain(VoiceId id, float gain) {
  // A stopping voice takes no new target, since raising it would undo the fade that frees the
  // slot.
  if (Voice* v = Find(id); v && !v->stopping && std::isfinite(gain)) v->target = std::max(gain, 0.0f);
}

void Mixer::SetPitch(VoiceId id, float pitch) {
  if (Voice* v = Find(id); v && pitch > 0.0f && std::isfinite(pitch)) v->step = static_cast<double>(pitch) * v->clip->rate / _rate;
}

void Mixer::Stop(VoiceId id) {
  if (Voice* v = Find(id)) {
    v->stopping = true;
    v->target = 0.0f;
  }
}

bool Mixer::Playing(VoiceId id) const { return Find(id) != nullptr; }

int Mixer::ActiveVoices() const {
  return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.clip; }));
}

void Mixer::StopAll() {
  // Cuts without a fade, so no voice refers to a clip once this returns and the caller may destroy
  // it.
  for (Voice& v : _voices) v.clip = nullptr;
}

void Mixer::SetBusGain(AudioBus bus, float gain) {
  if (!std::isfinite(gain)) return;
  _bus_target[static_cast<size_t>(bus)] = std::clamp(gain, 0.0f, 4.0f);
  // A bus with nothing on it has nothing to click: it switches at once, so a sound started on it
  // right after is at the new level from its first sample.
  const bool idle = std::none_of(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.clip && v.bus == bus; });
  if (idle) _bus_gain[static_cast<size_t>(bus)] = _bus_target[static_cast<size_t>(bus)];
}

void Mixer::MixVoice(Voice& v, float* out, int n) {
  const std::vector<float>& s = v.clip->samples;
  const size_t length = s.size();
  const double end = static_cast<double>(length);
  double pos = v.position;
  const double step = v.step;
  float gain = v.gain;
  const float target = v.target;
  const float ramp = _ramp;
  for (int i = 0; i < n; ++i) {
    if (pos >= end) {
      if (!v.loop) {
        v.clip = nullptr;
        break;
      }
      // The remainder is kept so the loop holds its exact period: in a clip of 100 samples, 100.5
      // becomes 0.5, not 0.
      pos = std::fmod(pos, end);
    }
    const size_t k = static_cast<size_t>(pos);
    const float frac = static_cast<float>(pos - static_cast<double>(k));
    const float a = s[k];
    // Past the last sample a loop blends toward its first one, which joins the seam, and a
    // one-shot blends toward silence.
    const float b = k + 1 < length ? s[k + 1] : (v.loop ? s[0] : 0.0f);
    out[i] += (a + (b - a) * frac) * gain;
    gain += (target - gain) * ramp;
    pos += step;
  }
  v.position = pos;
  v.gain = gain;
  // The ramp nears zero without reaching it, so a threshold ends the fade. A voice merely set to
  // gain 0 keeps running and can be raised again.
  if (v.stopping && gain < kSilent) v.clip = nullptr;
}

void Mixer::MixBlock(int16_t* out, int n) {
  for (auto& b : _bus_mix) std::fill(b.begin(), b.begin() + n, 0.0f);
  for (Voice& v : _voices) {
    if (v.clip) MixVoice(v, _bus_mix[static_cast<size_t>(v.bus)].data(), n);
  }
  float* mix = _bus_mix[0].data();
  const float* music = _bus_mix[1].data();
  float g0 = _bus_gain[0], g1 = _bus_gain[1];
  const float t0 = _bus_target[0], t1 = _bus_target[1];
  for (int i = 0; i < n; ++i) {
    mix[i] = mix[i] * g0 + music[i] * g1;
    g0 += (t0 - g0) * _ramp;
    g1 += (t1 - g1) * _ramp;
  }
  // Close enough counts as arrived, so a bus switched off ends at exactly 0.
  _bus_gain = {std::fabs(g0 - t0) < kSilent ? t0 : g0, std::fabs(g1 - t1) < kSilent ? t1 : g1};
  _limiter.Process(mix, n);
  for (int i = 0; i < n; ++i) {
    // The limiter's clamp at 0.97 keeps this within 31784 either way, which fits 16 bits.
    const int16_t s = static_cast<int16_t>(std::lround(mix[i] * 32767.0f));
    out[2 * i] = s;
    out[2 * i + 1] = s;
  }
}

// Splits the request into pieces the bus buffers can hold; the capture hears each piece after
// limiting, as it will be played.
void Mixer::Mix(int16_t* out, int frames) {
  for (int done = 0; done < frames;) {
    const int n = std::min(kBlock, frames - done);
    MixBlock(out + static_cast<std::ptrdiff_t>(done) * kChannels, n);
    if (_capture) _capture(out + static_cast<std::ptrdiff_t>(done) * kChannels, n);
    done += n;
    _frames += n;
  }
}

}  // namespace kel
