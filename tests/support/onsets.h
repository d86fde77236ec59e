#pragma once
// Test support: where sounds begin in a recording. An onset is the first sample that rises to a
// level after a stretch of near silence, so sounds that follow each other with a gap between
// them are told apart (the tests give each sound such gaps). Header only.

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace test {

/// Sample positions of the onsets in `samples` (one channel): the first sample of at least
/// `level` once at least `quiet` samples in a row were below `floor` (or at the start).
inline std::vector<int64_t> Onsets(const std::vector<int16_t>& samples, int quiet, int level = 400, int floor = 40) {
  std::vector<int64_t> out;
  bool sounding = false;
  int silent = 0;  // samples in a row below the floor, while sounding
  for (size_t i = 0; i < samples.size(); ++i) {
    const int v = std::abs(static_cast<int>(samples[i]));
    if (!sounding) {
      if (v >= level) {
        out.push_back(static_cast<int64_t>(i));
        sounding = true;
        silent = 0;
      }
    } else if (v < floor) {
      if (++silent >= quiet) sounding = false;
    } else {
      silent = 0;
    }
  }
  return out;
}

/// The largest absolute sample.
inline int Peak(const std::vector<int16_t>& samples) {
  int p = 0;
  for (const int16_t s : samples) p = std::max(p, std::abs(static_cast<int>(s)));
  return p;
}

}  // namespace test
