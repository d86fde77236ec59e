/*
 * Turns a 64-bit seed into a repeatable stream of draws: the seed is mixed into two state words,
 * and each draw advances both and keeps the upper half of their sum.
 */
#include "platform/math/random.h"

namespace kel {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  _s[0] = SplitMix(x);
  _s[1] = SplitMix(x);
}

uint32_t Random::NextU32() {
  // xoroshiro128+
  const uint64_t s0 = _s[0];
  uint64_t s1 = _s[1];
  const uint64_t result = s0 + s1;
  s1 ^= s0;
  _s[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
  _s[1] = (s1 << 37) | (s1 >> 27);
  return static_cast<uint32_t>(result >> 32);
}

float Random::Range(float min, float max) {
  // 24 random bits over 2^24 - 1 steps, so both ends can come out.
  const float t = static_cast<float>(NextU32() >> 8) / 16777215.0f;
  return min + (max - min) * t;
}

int Random::Range(int min, int max) {
  // An empty range returns before drawing, so the sequence does not move.
  if (max <= min) return min;
  // Widened first because the span can exceed an int: -2000000000 to 2000000000 spans 4000000000.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(NextU32() % span));
}

}  // namespace kel
