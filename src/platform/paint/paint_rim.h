#pragma once
// Painting the fading rim of a soft stamp: each texel at the strength Blender::Apply gives it from
// its own point, then the blend, the changed count and every counter's change in integers, as a
// run does. The rows of a stamp are queued and painted many at once, eight texels at a time where
// the machine has AVX2 and four elsewhere.
//
// A rim row lies on a flat stretch, where the texels' distances follow the stretch's map to within
// a known error. So a texel's strength byte is first worked out from its map distance, with a
// margin that covers that error and every rounding of both float chains; only a texel whose byte
// the margin leaves open (it lies next to the boundary of two bytes: a percent or so of them)
// reads its own point and takes the exact float operations of Blender::Apply. Either way the byte
// is the rule's.
//
// A soft stamp's rim is thousands of texels, each at its own strength; painted one by one they
// cost several times the rest of the stamp.

#include <algorithm>
#include <cstdint>
#include <limits>

#include <glm/glm.hpp>

#include "platform/paint/flat_regions.h"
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
  /// bands). `rounding` bounds the relative rounding of paint::Distance2 through `linear`
  /// (FlatRegions::Rounding). With `preview` it only counts.
  RimPainter(const Blender& blender, float r2, const glm::mat3& linear, const Vec3& center, const uint8_t reference[4],
             const int32_t* levels, int level_count, uint8_t* pixels, const TexelGrid& grid, double rounding,
             bool preview);

  /// Queues texels [xa, xb) of row y, whose map distance to the stamp is `map`: each gets
  /// Blender::Apply at the distance of its own point (nothing beyond the radius), at the latest in
  /// Finish(). Texels painted by other means in the meantime must be others than these.
  void Add(int32_t y, int32_t xa, int32_t xb, const FlatRegions::RowMap& map) {
    for (int32_t x = xa; x < xb; x += kPiece) {
      const int32_t n = std::min(kPiece, xb - x);
      if (_queued == kQueue || _texels + n > kTexels) Flush();
      if (!(map.error <= _map_error)) _map_error = map.error;  // NaN too, which then settles nothing
      _pieces[_queued++] = Piece{y, x, n, _texels, map.aa, 2.0 * map.half_b, map.c, static_cast<double>(x - map.xc)};
      _texels += n;
    }
  }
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
  /// The terms of a stamp of `blender` reaching r2 (its radius squared) from `center` through
  /// `linear`.
  static Terms TermsOf(const Blender& blender, float r2, const glm::mat3& linear, const Vec3& center);
  /// Writes the strength of `count` texels to out (0 beyond the radius or at no strength), from
  /// their points `xyz` (x, y, z of each, one after the other). Both are read or written up to
  /// `count` rounded up to 8 (the points there must be numbers).
  using StrengthsFn = void (*)(const Terms& terms, const float* xyz, int32_t count, int32_t* out);
  /// The ways of finding strengths, all giving the same bytes: for a linear part that is the
  /// identity or any, four or eight texels at a time; null for eight where the machine lacks AVX2.
  static StrengthsFn Strengths(bool identity, bool wide);

  /// A piece of a queued row: texels [xa, xa + n) of row y (n at most 64), whose strengths are
  /// at `at` in the queue's array; texel xa + i lies at map distance (aa X + two_half_b) X + c,
  /// X = dx + i.
  struct Piece {
    int32_t y, xa, n, at;
    double aa, two_half_b, c, dx;
  };

  /// What working strengths out from map distances needs, and how far off they may be: the guess
  /// of v = strength * falloff * 255 + 0.5 at map distance m: s = sqrt(m) a - b clamped
  /// to [0, 1] (a = 1 / (radius w), b = h / w, w = 1 - h), v = p - s^2 (c3 - c2 s) with c3 and c2
  /// three and two times strength * 255 and p that plus 0.5.
  struct Guess {
    float a, b, c3, c2, p;
    float margin;  // the rule's v lies within this of the guess
    float reach;   // a map distance below this is in reach (float distance <= radius squared)
    int32_t top_k;
  };
  /// Writes the strength of each texel of `count` pieces from its map distance to k_all at the
  /// piece's `at`, or -1 where the guess's margin leaves it open, and those as bits in open[i]
  /// (texel xa + i at bit i). Writes up to 16 past a piece's end (and up to its length rounded up
  /// to 8).
  using GuessFn = void (*)(const Guess& g, const Piece* pieces, int count, int32_t* k_all, uint64_t* open);
  /// Four or eight texels at a time; null for eight where the machine lacks AVX2.
  static GuessFn Guesses(bool wide);
  /// The guess for a stamp whose map distances' roots lie within `map_error` of its texels' exact
  /// distances, which Distance2 rounds by at most `rounding` of themselves; false when its margin
  /// would leave too many texels open to be of use.
  static bool MakeGuess(const Terms& terms, double map_error, double rounding, Guess& out);

 private:
  static constexpr int kQueue = 64;
  static constexpr int32_t kPiece = 64;
  static constexpr int32_t kTexels = 512;  // texels the queue holds

  void Flush();
  void MakeTables();
  template <int kLevels, bool kLift>
  void FlushAs();
  // The strengths of every queued texel: guessed from the map, the open ones from their points.
  void FindStrengths();

  const TexelGrid& _grid;
  uint8_t* _pixels;
  bool _preview;
  const uint8_t* _pixels_end;
  int32_t _texture_width;
  Terms _terms;
  StrengthsFn _strengths;
  GuessFn _guesses;
  double _rounding;
  double _map_error = 0.0;  // the largest of the queued rows'
  // The guess for errors up to _guess_error (NaN: none made yet), and whether it is of use.
  double _guess_error = std::numeric_limits<double>::quiet_NaN();
  bool _guessing = false;
  Guess _guess{};
  bool _wide = false;  // AVX2: strengths and mixes eight texels at a time
  // The blend at each strength byte k up to _terms.top_k, as Blender::Apply makes it. Normal and
  // replace mix each channel: out = (v * mix[k][c] + mix[k][4 + c]) / 255, the weight's
  // complement and the target times the weight plus 127; add lifts: out = min(255, v + lift byte
  // c of lift[k]). Strength 0 leaves every texel as it is in both forms.
  bool _lift = false;
  bool _tables_made = false;  // made when first needed (MakeTables)
  PaintBlend _mode = PaintBlend::normal;
  int32_t _source[4] = {};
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
  // The queue: its pieces and their strengths side by side once found; the open texels' points
  // and strengths.
  int _queued = 0;
  int32_t _texels = 0;
  Piece _pieces[kQueue];
  alignas(32) int32_t _k[kTexels + 16];
  alignas(32) float _xyz[3 * (kTexels + 8)];
  alignas(32) int32_t _open_k[kTexels + 8];
  int32_t _open_at[kTexels];
  uint32_t _open_point[kTexels];
  // What the painted pieces changed: texels, counts per level, and their bounds.
  int32_t _changed = 0;
  int32_t _delta[kMaxLevels] = {};
  int32_t _x0 = 0, _y0 = 0, _x1 = -1, _y1 = -1;
};

}  // namespace kel::paint
