#include "platform/audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace kel {

Limiter::Limiter(int rate, float lookahead_seconds, float release_seconds)
    : _length(std::max(1, static_cast<int>(std::lround(lookahead_seconds * static_cast<float>(rate))))) {
  // The attack settles within the look-ahead (five time constants: 99.3 % of the way).
  _attack = 1.0f - std::exp(-5.0f / static_cast<float>(_length));
  _release = 1.0f - std::exp(-1.0f / (release_seconds * static_cast<float>(rate)));
  _delay.assign(static_cast<size_t>(_length), 0.0f);
  _queue_index.assign(static_cast<size_t>(_length) + 1, 0);
  _queue_need.assign(static_cast<size_t>(_length) + 1, 1.0f);
}

void Limiter::Reset() {
  std::fill(_delay.begin(), _delay.end(), 0.0f);
  _gain = 1.0f;
  _front = _count = 0;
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
    const float target = _queue_need[static_cast<size_t>(_front)];
    _gain += (target - _gain) * (target < _gain ? _attack : _release);
    const float out = _delay[static_cast<size_t>(_at)] * _gain;
    _delay[static_cast<size_t>(_at)] = in;
    _at = (_at + 1) % _length;
    samples[i] = std::clamp(out, -kHardCeiling, kHardCeiling);
  }
}

}  // namespace kel
