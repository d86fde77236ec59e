#pragma once
// The last stage of the mix: however many voices sound at once, what leaves the mixer stays
// below full scale. The signal is delayed by a short look-ahead. For each sample the gain it
// needs is held at the smallest over the look-ahead, and that held gain is averaged over the
// look-ahead: every held value in the average already counts the sample about to come out, so
// the average never lets it past the ceiling, and the gain falls in a straight ramp, without a
// click, before the peak arrives. It recovers slowly once the peak has passed. A final clamp
// below full scale stands behind it all the same.

#include <cstdint>
#include <vector>

namespace kel {

class Limiter {
 public:
  /// Loudest level the limiter aims at, as a fraction of full scale (-1 dBFS).
  static constexpr float kCeiling = 0.89f;
  /// Nothing ever leaves it louder than this fraction of full scale.
  static constexpr float kHardCeiling = 0.97f;

  /// A limiter for `rate` samples a second with a look-ahead of `lookahead_seconds` and a
  /// recovery of `release_seconds`.
  explicit Limiter(int rate, float lookahead_seconds = 0.002f, float release_seconds = 0.08f);

  /// Limits `n` samples in place (each comes out one look-ahead later than it went in).
  void Process(float* samples, int n);
  /// The gain applied to the last sample that came out (1 when nothing is being held down).
  float Gain() const { return _gain; }
  /// Samples of delay the look-ahead adds.
  int Latency() const { return _length; }
  /// Forgets everything held (silence in the look-ahead, full gain).
  void Reset();

 private:
  int _length;                 // look-ahead in samples
  float _release;              // one-pole coefficient per sample of the recovery
  float _gain = 1.0f;
  std::vector<float> _delay;   // the look-ahead's samples, a ring
  int _at = 0;                 // where the next sample goes in the ring
  // The smallest needed gain over the look-ahead, kept as a queue of (sample number, need) whose
  // needs rise from front to back, so the window's minimum is always at its front.
  std::vector<int64_t> _queue_index;
  std::vector<float> _queue_need;
  int _front = 0, _count = 0;
  int64_t _n = 0;              // samples taken in
  // The last `_length` held gains, a ring, and their sum (the average's numerator).
  std::vector<float> _held;
  double _held_sum = 0.0;
};

}  // namespace kel
