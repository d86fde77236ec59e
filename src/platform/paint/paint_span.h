#pragma once
// Painting one run of neighbouring texels at one strength, four texels at a time: the blend, the
// count of changed texels and every counter's change, with the same integer arithmetic as
// Blender::ApplyUniform texel by texel, so a run painted here and texel by texel gives equal bytes.

#include <cstdint>

#include "platform/paint/paint_blend.h"

namespace kel::paint {

/// What painting some runs changed, summed over the runs.
struct SpanTally {
  static constexpr int kMaxLevels = 8;
  int32_t changed = 0;
  /// Per level: texels now above the level minus texels above it before.
  int32_t delta[kMaxLevels] = {};
};

class SpanPainter {
 public:
  static constexpr int kMaxLevels = SpanTally::kMaxLevels;

  /// `levels` are the counters' thresholds (at most kMaxLevels): a texel counts at a level when a
  /// channel differs from `reference` by more than it.
  SpanPainter(const UniformBlend& blend, const uint8_t reference[4], const int32_t* levels, int level_count);

  /// Paints texels px[0, n) (RGBA8). Adds to the tally and returns the first and last changed
  /// texel in [first, last] (false, writing nothing, when none changes).
  bool Paint(uint8_t* px, int32_t n, SpanTally& tally, int32_t& first, int32_t& last) const;
  /// How many of texels px[0, n) the blend would change.
  int32_t Preview(const uint8_t* px, int32_t n) const;

 private:
  enum class Kind { solid, mix, lift };
  template <Kind kKind>
  bool PaintWithLevels(uint8_t* px, int32_t n, SpanTally& tally, int32_t& first, int32_t& last) const;
  template <Kind kKind, int kLevels>
  bool PaintAs(uint8_t* px, int32_t n, SpanTally& tally, int32_t& first, int32_t& last) const;
  template <Kind kKind>
  int32_t PreviewAs(const uint8_t* px, int32_t n) const;

  Kind _kind;
  int _levels;
  // Per channel, repeated over four texels: the blend's constants and the reference.
  alignas(16) uint16_t _keep[8];   // 255 - weight
  alignas(16) uint16_t _add[8];    // target * weight + 127
  alignas(16) uint8_t _lift[16];
  alignas(16) uint8_t _room[16];   // 255 - lift
  alignas(16) uint8_t _solid[16];  // the colour of a solid blend
  // Per level: a texel is at or below it when each channel lies in [low, low + width].
  alignas(16) uint8_t _low[kMaxLevels][16];
  alignas(16) uint8_t _width[kMaxLevels][16];
};

}  // namespace kel::paint
