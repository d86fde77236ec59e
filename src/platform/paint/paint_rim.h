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

 private:
  using f32x4 = float __attribute__((vector_size(16)));

  template <int kLevels>
  bool PaintAs(uint8_t* row_pixels, int32_t y, int32_t xa, int32_t xb, bool preview, SpanTally& tally, int32_t& x0,
               int32_t& x1) const;
  /// The strengths (0..255) of four texels at squared distances d2; 0 outside `lanes`.
  span::i32x4 Strengths(f32x4 d2, span::i32x4 lanes) const;

  const uint8_t* _pixels_end;
  const TexelGrid& _grid;
  int32_t _texture_width;
  // Distance terms.
  float _m[9];
  float _center[3];
  float _r2;
  // Strength terms, as Blender holds them.
  float _strength, _hardness, _inv_radius;
  int32_t _alpha;
  PaintBlend _mode;
  // Blend terms per channel, repeated over two texels: a mix target and a lift source.
  span::u16x8 _target;
  span::u16x8 _lift_source;
  span::i32x4 _weight_is_k, _weight_is_ka;  // -1 where the weight is the strength, or the strength times alpha
  int _levels = 0;
  span::u8x16 _low[kMaxLevels];
  span::u8x16 _width[kMaxLevels];
};

}  // namespace kel::paint
