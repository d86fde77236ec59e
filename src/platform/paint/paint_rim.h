#pragma once
// Painting the fading rim of a soft stamp four texels at a time: each texel's strength from its
// own distance, with the float operations of Blender::Apply in the same order (so the same bits),
// then the blend, the changed count and every counter's change in integers, as a run does.
//
// A soft stamp's rim is thousands of texels, each at its own strength; painted one by one they
// cost several times the rest of the stamp.

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/paint/paint_blend.h"
#include "platform/paint/paint_span.h"
#include "platform/paint/texel_grid.h"

namespace kel::paint {

class RimPainter {
 public:
  static constexpr int kMaxLevels = SpanTally::kMaxLevels;

  /// For a stamp that is not uniform (hardness below 1), reaching `r2` (its radius squared) from
  /// `center` in object space, measured through `linear`; counter levels as for SpanPainter.
  /// `pixels_end` ends the texture: groups of four may read (and write back unchanged) texels
  /// beyond a run up to there. Points come from `grid` (in its bands).
  RimPainter(const Blender& blender, float r2, const glm::mat3& linear, const Vec3& center, const uint8_t reference[4],
             const int32_t* levels, int level_count, const uint8_t* pixels_end, const TexelGrid& grid);

  /// Paints texels [xa, xb) of row y, whose first texel is at row_pixels (RGBA8). Each texel gets
  /// Blender::Apply at the distance of its own point (nothing beyond the radius). Adds to the
  /// tally, widens [x0, x1] to every changed texel and returns whether one changed; with
  /// `preview` it only counts (and returns false).
  bool Paint(uint8_t* row_pixels, int32_t y, int32_t xa, int32_t xb, bool preview, SpanTally& tally, int32_t& x0,
             int32_t& x1) const;

  /// What finding the strengths of a row's texels needs: the distance and strength terms.
  struct Terms {
    const TexelGrid* grid;
    float m[9];  // the linear part, column by column
    float center[3];
    float r2;
    // As Blender holds them.
    float strength, hardness, inv_radius;
    int32_t top_k;  // the largest strength any texel takes
  };
  /// Writes the strength of texels [chunk, chunk_end) of row y to out (0 outside [xa, xb), beyond
  /// the radius or at no strength); chunk is a multiple of 8, the span at most 64 texels. Returns
  /// whether any is above 0.
  using StrengthsFn = bool (*)(const Terms& terms, int32_t y, int32_t chunk, int32_t chunk_end, int32_t xa,
                               int32_t xb, int32_t* out);
  /// The ways of finding strengths, all giving the same bytes: for a linear part that is the
  /// identity or any, four or eight texels at a time; null for eight where the machine lacks AVX2.
  static StrengthsFn Strengths(bool identity, bool wide);

 private:
  template <int kLevels, bool kLift>
  bool PaintAs(uint8_t* row_pixels, int32_t y, int32_t xa, int32_t xb, bool preview, SpanTally& tally, int32_t& x0,
               int32_t& x1) const;

  const uint8_t* _pixels_end;
  int32_t _texture_width;
  Terms _terms;
  StrengthsFn _strengths;
  // The blend at each strength byte k up to _terms.top_k, as Blender::Apply makes it. Normal and
  // replace mix each channel: out = (v * mix[k][c] + mix[k][4 + c]) / 255, the weight's
  // complement and the target times the weight plus 127; add lifts: out = min(255, v + lift byte
  // c of lift[k]). Strength 0 leaves every texel as it is in both forms.
  bool _lift = false;
  alignas(16) uint16_t _mix[256][8];
  uint32_t _lift_bytes[256];
  int _levels = 0;
  span::u8x16 _low[kMaxLevels];
  span::u8x16 _width[kMaxLevels];
};

}  // namespace kel::paint
