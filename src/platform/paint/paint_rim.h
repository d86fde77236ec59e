#pragma once
// Painting the fading rim of a soft stamp: each texel's strength from its own distance, with the
// float operations of Blender::Apply in the same order (so the same bits), eight texels at a time
// where the machine has AVX2 and four elsewhere; then the blend, the changed count and every
// counter's change in integers, as a run does. The rows of a stamp are queued and painted many at
// once: their points are gathered side by side (so every lane of the float work is a rim texel),
// all their strengths found, then all their blends made.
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
  /// `pixels` is the texture (RGBA8, `grid`'s size): groups of four may read (and write back
  /// unchanged) texels beyond a queued span up to its end. Points come from `grid` (in its
  /// bands). With `preview` it only counts.
  RimPainter(const Blender& blender, float r2, const glm::mat3& linear, const Vec3& center, const uint8_t reference[4],
             const int32_t* levels, int level_count, uint8_t* pixels, const TexelGrid& grid, bool preview);

  /// Queues texels [xa, xb) of row y: each gets Blender::Apply at the distance of its own point
  /// (nothing beyond the radius), at the latest in Finish(). Texels painted by other means in the
  /// meantime must be others than these. Queued rows are painted many at once, so the long float
  /// work of one overlaps the next.
  void Add(int32_t y, int32_t xa, int32_t xb);
  /// Paints what is still queued. Adds every change to the tally and, unless previewing, widens
  /// [x0, x1] x [y0, y1] to every changed texel.
  void Finish(SpanTally& tally, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1);

  /// What finding the strengths of texels needs: the distance and strength terms.
  struct Terms {
    float m[9];  // the linear part, column by column
    float center[3];
    float r2;
    // As Blender holds them.
    float strength, hardness, inv_radius;
    int32_t top_k;  // the largest strength any texel takes
  };
  /// Writes the strength of `count` texels to out (0 beyond the radius or at no strength), from
  /// their points `xyz` (x, y, z of each, one after the other). Both are read or written up to
  /// `count` rounded up to 8 (the points there must be numbers).
  using StrengthsFn = void (*)(const Terms& terms, const float* xyz, int32_t count, int32_t* out);
  /// The ways of finding strengths, all giving the same bytes: for a linear part that is the
  /// identity or any, four or eight texels at a time; null for eight where the machine lacks AVX2.
  static StrengthsFn Strengths(bool identity, bool wide);

  /// A piece of a queued row: texels [xa, xa + n) of row y (n at most 64), whose points and
  /// strengths are at `at` in the queue's arrays.
  struct Piece {
    int32_t y, xa, n, at;
  };

 private:
  static constexpr int kQueue = 64;
  static constexpr int32_t kPiece = 64;
  static constexpr int32_t kTexels = 512;  // texels the queue holds

  void Flush();
  template <int kLevels, bool kLift>
  void FlushAs();
  // Copies the points of the queued pieces side by side into _xyz and finds their strengths.
  void Gather();

  const TexelGrid& _grid;
  uint8_t* _pixels;
  bool _preview;
  const uint8_t* _pixels_end;
  int32_t _texture_width;
  Terms _terms;
  StrengthsFn _strengths;
  bool _wide = false;  // AVX2: strengths and mixes eight texels at a time
  // The blend at each strength byte k up to _terms.top_k, as Blender::Apply makes it. Normal and
  // replace mix each channel: out = (v * mix[k][c] + mix[k][4 + c]) / 255, the weight's
  // complement and the target times the weight plus 127; add lifts: out = min(255, v + lift byte
  // c of lift[k]). Strength 0 leaves every texel as it is in both forms.
  bool _lift = false;
  alignas(16) uint16_t _mix[256][8];
  uint32_t _lift_bytes[256];
  // The same mix worked out per texel eight at a time (AVX2): the weight is k, or for normal
  // (k * alpha + 127) / 255; the target per channel.
  bool _by_alpha = false;
  uint16_t _alpha = 0;
  uint16_t _target[4] = {};
  int _levels = 0;
  span::u8x16 _low[kMaxLevels];
  span::u8x16 _width[kMaxLevels];
  // The queue: its pieces, their points side by side, and their strengths once found.
  int _queued = 0;
  int32_t _texels = 0;
  Piece _pieces[kQueue];
  alignas(32) float _xyz[3 * (kTexels + 8)];
  alignas(32) int32_t _k[kTexels + 8];
  // What the painted pieces changed: texels, counts per level, and their bounds.
  int32_t _changed = 0;
  int32_t _delta[kMaxLevels] = {};
  int32_t _x0 = 0, _y0 = 0, _x1 = -1, _y1 = -1;
};

}  // namespace kel::paint
