#pragma once
#include <cstdint>

namespace kel {

/// A seeded source of random numbers: the same seed gives the same draws. Each scene owns one
/// (Scene::Random()).
class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  /// A float in the closed range [min, max].
  float Range(float min, float max);
  /// An int in the half-open range [min, max); min when max <= min.
  int Range(int min, int max);
  uint32_t NextU32();

 private:
  uint64_t _s[2] = {0, 0};
};

}  // namespace kel
