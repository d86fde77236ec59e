#include "platform/audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace kel {

Limiter::Limiter(int rate, float lookahead_seconds, float release_seconds)
    : _length(std::max(1, static_cast<int>(std::lround(lookahead_seconds * static_cast<float>(rate))))) {
  _release = 1.0f - std::exp(-1.0f / (release_seconds * static_cast<float>(rate)));
  _delay.assign(static_cast<size_t>(_length), 0.0f);
  _queue_index.assign(static_cast<size_t>(_length) + 1, 0);
  _queue_need.assign(static_cast<size_t>(_length) + 1, 1.0f);
  _held.assign(static_cast<size_t>(_length), 1.0f);
  _held_sum = _length;
}

void Limiter::Reset() {
  std::fill(_delay.begin(), _delay.end(), 0.0f);
  _gain = 1.0f;
  _front = _count = 0;
  std::fill(_held.begin(), _held.end(), 1.0f);
  _held_sum = _length;
}

void Limiter::Process(float* samples, int n) {
  const int cap = static_cast<int>(_queue_need.size());
  for (int i = 0; i < n; ++i) {
    const float in = samples[i];
    const float level = std::fabs(in);
    const float need = level > kCeiling ? kCeiling / level : 1.0f;
    // Needs at least as small as this one arriving later make the older ones irrelevant.
    while (_count > 0 && _queue_need[static_cast<size_t>((_front + _count - 1) % cap)] >= need) --_count;
    const int back = (_front + _count) % cap;
    _queue_index[static_cast<size_t>(back)] = _n;
    _queue_need[static_cast<size_t>(back)] = need;
    ++_count;
    // The window holds the samples still in the look-ahead and the one coming in.
    while (_queue_index[static_cast<size_t>(_front)] < _n - _length) {
      _front = (_front + 1) % cap;
      --_count;
    }
    ++_n;
    // The held gain takes the ring slot of the oldest one; the average spans the look-ahead.
    const float held = _queue_need[static_cast<size_t>(_front)];
    _held_sum += static_cast<double>(held) - _held[static_cast<size_t>(_at)];
    _held[static_cast<size_t>(_at)] = held;
    const float average = std::min(1.0f, static_cast<float>(_held_sum / _length));
    _gain = average < _gain ? average : _gain + (average - _gain) * _release;
    const float out = _delay[static_cast<size_t>(_at)] * _gain;
    _delay[static_cast<size_t>(_at)] = in;
    _at = (_at + 1) % _length;
    if (_at == 0) {  // once round the ring, the sum afresh: no rounding builds up over a long run
      _held_sum = 0.0;
      for (const float h : _held) _held_sum += h;
    }
    samples[i] = std::clamp(out, -kHardCeiling, kHardCeiling);
  }
}

}  // namespace kel
