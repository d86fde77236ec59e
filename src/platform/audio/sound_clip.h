#pragma once
// A sound as the mixer plays it: mono samples from -1 to 1 at the clip's own sample rate.

#include <cstdint>
#include <string>
#include <vector>

namespace kel {

/// One loaded sound. Clips are read once and never change while voices play them.
struct SoundClip {
  std::string name;
  int32_t rate = 0;            // samples per second
  std::vector<float> samples;  // mono, -1 to 1

  /// Length in seconds (0 for an empty clip).
  double Seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
  bool Empty() const { return samples.empty() || rate <= 0; }
};

}  // namespace kel
