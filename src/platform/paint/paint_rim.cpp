#include "platform/paint/paint_rim.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kel::paint {

using namespace span;

namespace {

using f32x4 = float __attribute__((vector_size(16)));

// Correctly rounded, as std::sqrt of each lane.
inline f32x4 Sqrt(f32x4 v) {
#if defined(__SSE__)
  return __builtin_ia32_sqrtps(v);
#else
  return f32x4{__builtin_sqrtf(v[0]), __builtin_sqrtf(v[1]), __builtin_sqrtf(v[2]), __builtin_sqrtf(v[3])};
#endif
}

inline u16x8 Widen(u8x16 p, bool high) {
  const u8x16 zero = {};
  return high ? reinterpret_cast<u16x8>(__builtin_shufflevector(p, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29,
                                                                14, 30, 15, 31))
              : reinterpret_cast<u16x8>(
                    __builtin_shufflevector(p, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}

// Four points (x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3) as their x, y and z lanes: each step takes
// two lanes of one vector and two of another (one shuffle instruction).
struct Lanes4 {
  f32x4 x, y, z;
};
inline Lanes4 Deinterleave(const float* g) {
  const f32x4 q0 = Load<f32x4>(g), q1 = Load<f32x4>(g + 4), q2 = Load<f32x4>(g + 8);
  return {__builtin_shufflevector(__builtin_shufflevector(q0, q1, 0, 3, 6, 7),
                                  __builtin_shufflevector(q1, q2, 2, 2, 5, 5), 0, 1, 4, 6),
          __builtin_shufflevector(__builtin_shufflevector(q0, q1, 1, 1, 4, 4),
                                  __builtin_shufflevector(q1, q2, 3, 3, 6, 6), 0, 2, 4, 6),
          __builtin_shufflevector(__builtin_shufflevector(q0, q1, 2, 2, 5, 5),
                                  __builtin_shufflevector(q2, q2, 0, 0, 3, 3), 0, 2, 4, 6)};
}

// The strengths four texels at a time (any x86-64 or other machine). With kIdentity the linear
// part is the identity: glm's 1 * v + 0 * w + 0 * u is v exactly for finite w and u (at most the
// sign of a zero changes, which squaring removes), and where w or u is not finite the texel gets
// no strength either way (its distance is not a number, or infinite and so at no falloff).
template <bool kIdentity>
bool Strengths4(const RimPainter::Terms& c, int32_t y, int32_t chunk, int32_t chunk_end, int32_t xa, int32_t xb,
                int32_t* out) {
  const f32x4 m00 = f32x4{} + c.m[0], m01 = f32x4{} + c.m[1], m02 = f32x4{} + c.m[2];
  const f32x4 m10 = f32x4{} + c.m[3], m11 = f32x4{} + c.m[4], m12 = f32x4{} + c.m[5];
  const f32x4 m20 = f32x4{} + c.m[6], m21 = f32x4{} + c.m[7], m22 = f32x4{} + c.m[8];
  const f32x4 center_x = f32x4{} + c.center[0], center_y = f32x4{} + c.center[1], center_z = f32x4{} + c.center[2];
  const f32x4 one = f32x4{} + 1.0f;
  const float inv_radius = c.inv_radius, hardness = c.hardness, soft_width = 1.0f - c.hardness;
  const float strength = c.strength, r2 = c.r2;
  const i32x4 top_k = i32x4{} + c.top_k;
  const i32x4 lane = {0, 1, 2, 3};
  const Vec3* const points = c.grid->Points();
  i32x4 any = {};
  // Eight texels at a time, as two independent groups of four whose long square roots and
  // divisions overlap; each statement does both groups, so their work interleaves.
  for (int32_t gx = chunk; gx < chunk_end; gx += 8) {
    // Distance2: d = linear * (p - center), then dot(d, d), in glm's order. Eight points from a
    // multiple of 8 lie side by side in the grid's bands.
    const float* f = &points[c.grid->PointIndex(gx, y)].x;
    f32x4 vx[2], vy[2], vz[2], d2[2], t[2], sm[2], falloff[2];
    i32x4 use[2];
    for (int h = 0; h < 2; ++h) {
      const Lanes4 p = Deinterleave(f + 12 * h);
      vx[h] = p.x - center_x;
      vy[h] = p.y - center_y;
      vz[h] = p.z - center_z;
    }
    for (int h = 0; h < 2; ++h) {
      if constexpr (kIdentity) {
        d2[h] = vx[h] * vx[h] + vy[h] * vy[h] + vz[h] * vz[h];
      } else {
        const f32x4 dx = m00 * vx[h] + m10 * vy[h] + m20 * vz[h];
        const f32x4 dy = m01 * vx[h] + m11 * vy[h] + m21 * vz[h];
        const f32x4 dz = m02 * vx[h] + m12 * vy[h] + m22 * vz[h];
        d2[h] = dx * dx + dy * dy + dz * dz;
      }
    }
    // Blender::Apply: Strength(Falloff(sqrt(d2) * inv_radius, hardness)), hardness below 1.
    for (int h = 0; h < 2; ++h) t[h] = Sqrt(d2[h]) * inv_radius;
    for (int h = 0; h < 2; ++h) sm[h] = (t[h] - hardness) / soft_width;
    for (int h = 0; h < 2; ++h) {
      const f32x4 s = sm[h] < one ? sm[h] : one;  // std::min(1.0f, s)
      falloff[h] = one - s * s * (3.0f - 2.0f * s);
      falloff[h] = t[h] <= hardness ? one : falloff[h];
    }
    for (int h = 0; h < 2; ++h) {
      const i32x4 k = __builtin_convertvector(strength * falloff[h] * 255.0f + 0.5f, i32x4);
      // No texel takes more than the strength at full falloff; the clamp only keeps table reads in.
      const i32x4 kept = k < top_k ? k : top_k;
      const i32x4 x = lane + (gx + 4 * h);
      use[h] = kept & (d2[h] <= r2) & (kept > 0) & (x >= xa) & (x < xb);
    }
    std::memcpy(&out[gx - chunk], use, sizeof use);
    any |= use[0] | use[1];
  }
  return Any(any);
}

#if defined(__x86_64__) || defined(__i386__)
#define KEL_RIM_AVX2 1

using f32x8 = float __attribute__((vector_size(32)));
using i32x8 = int32_t __attribute__((vector_size(32)));

// The same strengths eight texels at a time, for machines with AVX2 (chosen when the program
// runs). The same float operations in the same order lane by lane, so the same bits: AVX2 brings
// no fused multiply-add (that would round once where the rule rounds twice), and the build
// forbids contracting besides.
template <bool kIdentity>
__attribute__((target("avx2"))) bool Strengths8(const RimPainter::Terms& c, int32_t y, int32_t chunk,
                                                  int32_t chunk_end, int32_t xa, int32_t xb, int32_t* out) {
  const f32x8 m00 = f32x8{} + c.m[0], m01 = f32x8{} + c.m[1], m02 = f32x8{} + c.m[2];
  const f32x8 m10 = f32x8{} + c.m[3], m11 = f32x8{} + c.m[4], m12 = f32x8{} + c.m[5];
  const f32x8 m20 = f32x8{} + c.m[6], m21 = f32x8{} + c.m[7], m22 = f32x8{} + c.m[8];
  const f32x8 center_x = f32x8{} + c.center[0], center_y = f32x8{} + c.center[1], center_z = f32x8{} + c.center[2];
  const f32x8 one = f32x8{} + 1.0f;
  const float inv_radius = c.inv_radius, hardness = c.hardness, soft_width = 1.0f - c.hardness;
  const float strength = c.strength, r2 = c.r2;
  const i32x8 top_k = i32x8{} + c.top_k;
  const i32x8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
  const Vec3* const points = c.grid->Points();
  i32x8 any = {};
  for (int32_t gx = chunk; gx < chunk_end; gx += 8) {
    const float* f = &points[c.grid->PointIndex(gx, y)].x;
    const Lanes4 a = Deinterleave(f), b = Deinterleave(f + 12);
    const f32x8 vx = __builtin_shufflevector(a.x, b.x, 0, 1, 2, 3, 4, 5, 6, 7) - center_x;
    const f32x8 vy = __builtin_shufflevector(a.y, b.y, 0, 1, 2, 3, 4, 5, 6, 7) - center_y;
    const f32x8 vz = __builtin_shufflevector(a.z, b.z, 0, 1, 2, 3, 4, 5, 6, 7) - center_z;
    f32x8 d2;
    if constexpr (kIdentity) {
      d2 = vx * vx + vy * vy + vz * vz;
    } else {
      const f32x8 dx = m00 * vx + m10 * vy + m20 * vz;
      const f32x8 dy = m01 * vx + m11 * vy + m21 * vz;
      const f32x8 dz = m02 * vx + m12 * vy + m22 * vz;
      d2 = dx * dx + dy * dy + dz * dz;
    }
    const f32x8 t = __builtin_ia32_sqrtps256(d2) * inv_radius;
    const f32x8 sm = (t - hardness) / soft_width;
    const f32x8 s = sm < one ? sm : one;
    f32x8 falloff = one - s * s * (3.0f - 2.0f * s);
    falloff = t <= hardness ? one : falloff;
    const i32x8 k = __builtin_convertvector(strength * falloff * 255.0f + 0.5f, i32x8);
    const i32x8 kept = k < top_k ? k : top_k;
    const i32x8 x = lane + gx;
    const i32x8 use = kept & (d2 <= r2) & (kept > 0) & (x >= xa) & (x < xb);
    std::memcpy(&out[gx - chunk], &use, sizeof use);
    any |= use;
  }
  const i32x4 folded = __builtin_shufflevector(any, any, 0, 1, 2, 3) | __builtin_shufflevector(any, any, 4, 5, 6, 7);
  return Any(folded);
}

#define KEL_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
KEL_AVX2_INLINE __m256i Pair(const uint16_t* a, const uint16_t* b) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(a))),
                                 _mm_load_si128(reinterpret_cast<const __m128i*>(b)), 1);
}
KEL_AVX2_INLINE __m256i Within8(__m256i v, __m256i low, __m256i width) {
  const __m256i x = _mm256_sub_epi8(v, low);
  return _mm256_cmpeq_epi32(_mm256_cmpeq_epi8(_mm256_min_epu8(x, width), x), _mm256_set1_epi32(-1));
}
KEL_AVX2_INLINE int32_t Sum8(__m256i v) {
  const __m128i h = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  const __m128i q = _mm_add_epi32(h, _mm_shuffle_epi32(h, 0x4e));
  return _mm_cvtsi128_si32(_mm_add_epi32(q, _mm_shuffle_epi32(q, 0xb1)));
}
#undef KEL_AVX2_INLINE

// The rim's mix for `groups` groups of eight texels from at (strengths k, one per texel, tables
// mix), as FlushAs does four at a time: the same integers lane by lane. Adds the changed texels
// to *changed and each level's change to delta[level] (unless previewing, when nothing is
// written); returns the changed texels as bits, texel i at bit i.
template <int kLevels>
__attribute__((target("avx2"))) uint64_t MixRim8(const uint16_t (*mix)[8], const int32_t* k, uint8_t* at,
                                                 int32_t groups, bool preview, const u8x16* low, const u8x16* width,
                                                 int level_count, int32_t* changed, int32_t* delta) {
  const int levels = kLevels >= 0 ? kLevels : level_count;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i magic = _mm256_set1_epi16(static_cast<int16_t>(0x8081));
  __m256i lows[RimPainter::kMaxLevels], widths[RimPainter::kMaxLevels], deltas[RimPainter::kMaxLevels];
  for (int l = 0; l < levels; ++l) {
    lows[l] = _mm256_broadcastsi128_si256(reinterpret_cast<const __m128i&>(low[l]));
    widths[l] = _mm256_broadcastsi128_si256(reinterpret_cast<const __m128i&>(width[l]));
    deltas[l] = zero;
  }
  __m256i same = zero;
  uint64_t bits = 0;
  for (int32_t g = 0; g < groups; ++g, at += 32, k += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    // Unpacking works within each half: the low words hold texels 0, 1 | 4, 5, the high 2, 3 | 6, 7.
    const __m256i e04 = Pair(mix[k[0]], mix[k[4]]), e15 = Pair(mix[k[1]], mix[k[5]]);
    const __m256i e26 = Pair(mix[k[2]], mix[k[6]]), e37 = Pair(mix[k[3]], mix[k[7]]);
    const __m256i keep_lo = _mm256_unpacklo_epi64(e04, e15), add_lo = _mm256_unpackhi_epi64(e04, e15);
    const __m256i keep_hi = _mm256_unpacklo_epi64(e26, e37), add_hi = _mm256_unpackhi_epi64(e26, e37);
    __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), keep_lo), add_lo);
    __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), keep_hi), add_hi);
    lo = _mm256_srli_epi16(_mm256_mulhi_epu16(lo, magic), 7);  // Div255
    hi = _mm256_srli_epi16(_mm256_mulhi_epu16(hi, magic), 7);
    const __m256i o = _mm256_packus_epi16(lo, hi);
    const __m256i eq = _mm256_cmpeq_epi32(p, o);
    same = _mm256_sub_epi32(same, eq);
    bits |= static_cast<uint64_t>(~_mm256_movemask_ps(_mm256_castsi256_ps(eq)) & 0xff) << (8 * g);
    if (preview) continue;
    for (int l = 0; l < levels; ++l) {
      deltas[l] = _mm256_add_epi32(deltas[l],
                                   _mm256_sub_epi32(Within8(o, lows[l], widths[l]), Within8(p, lows[l], widths[l])));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), o);
  }
  *changed += 8 * groups - Sum8(same);
  for (int l = 0; l < levels; ++l) delta[l] += Sum8(deltas[l]);
  return bits;
}

#endif

}  // namespace

RimPainter::StrengthsFn RimPainter::Strengths(bool identity, bool wide) {
  if (!wide) return identity ? &Strengths4<true> : &Strengths4<false>;
#ifdef KEL_RIM_AVX2
  if (HasAvx2()) return identity ? &Strengths8<true> : &Strengths8<false>;
#endif
  return nullptr;
}

RimPainter::RimPainter(const Blender& blender, float r2, const glm::mat3& linear, const Vec3& center,
                       const uint8_t reference[4], const int32_t* levels, int level_count, uint8_t* pixels,
                       const TexelGrid& grid, bool preview)
    : _pixels(pixels),
      _preview(preview),
      _pixels_end(pixels + 4 * static_cast<size_t>(grid.Width()) * static_cast<size_t>(grid.Height())),
      _texture_width(grid.Width()) {
  _terms.grid = &grid;
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) _terms.m[c * 3 + r] = linear[c][r];
    _terms.center[c] = center[c];
  }
  _terms.r2 = r2;
  _terms.strength = blender.StrengthScale();
  _terms.hardness = blender.Hardness();
  _terms.inv_radius = blender.InvRadius();
  _terms.top_k = 0;
  const bool identity = linear == glm::mat3(1.0f);
  _strengths = Strengths(identity, true);
  _wide = _strengths != nullptr;
  if (!_strengths) _strengths = Strengths(identity, false);
  _levels = std::clamp(level_count, 0, kMaxLevels);
  for (int l = 0; l < _levels; ++l) {
    const int32_t level = std::clamp(levels[l], 0, 255);
    uint8_t low[16], width[16];
    for (int i = 0; i < 16; ++i) {
      const int c = i % 4;
      const int32_t lo = std::max(0, reference[c] - level), hi = std::min(255, reference[c] + level);
      low[i] = static_cast<uint8_t>(lo);
      width[i] = static_cast<uint8_t>(hi - lo);
    }
    std::memcpy(&_low[l], low, 16);
    std::memcpy(&_width[l], width, 16);
  }
  // The tables, up to the strength at full falloff (no texel takes more); a hard stamp has no rim.
  if (blender.Uniform()) return;
  const PaintBlend mode = blender.Mode();
  const int32_t alpha = blender.Source(3);
  _lift = mode == PaintBlend::add;
  _terms.top_k = std::clamp(blender.Strength(1.0f), 0, 255);
  for (int32_t k = 0; k <= _terms.top_k; ++k) {
    const int32_t ka = (k * alpha + 127) / 255;
    uint8_t lift[4] = {0, 0, 0, 0};
    for (int c = 0; c < 4; ++c) {
      const int32_t src = blender.Source(c);
      const int32_t weight = mode == PaintBlend::replace ? k : mode == PaintBlend::normal ? ka : 0;
      const int32_t target = mode == PaintBlend::normal && c == 3 ? 255 : src;
      _mix[k][c] = static_cast<uint16_t>(255 - weight);
      _mix[k][4 + c] = static_cast<uint16_t>(target * weight + 127);
      if (_lift && c < 3) lift[c] = static_cast<uint8_t>((src * ka + 127) / 255);
    }
    std::memcpy(&_lift_bytes[k], lift, 4);
  }
}

void RimPainter::Add(int32_t y, int32_t xa, int32_t xb) {
  for (int32_t chunk = xa & ~7; chunk < xb; chunk += kPiece) {
    if (_queued == kQueue) Flush();
    const int32_t end = std::min(xb, chunk + kPiece);
    _pieces[_queued++] = Piece{y, chunk, end, xa, xb};
    // Its points are fetched now, to be there when the queue is painted: each eight's first and
    // last byte.
    for (int32_t gx = chunk; gx < end; gx += 8) {
      const Vec3* at = &_terms.grid->Points()[_terms.grid->PointIndex(gx, y)];
      __builtin_prefetch(at);
      __builtin_prefetch(&at[7].z);
    }
  }
}

void RimPainter::Finish(SpanTally& tally, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) {
  Flush();
  tally.changed += _changed;
  _changed = 0;
  if (_preview) return;
  for (int l = 0; l < _levels; ++l) {
    tally.delta[l] += _delta[l];
    _delta[l] = 0;
  }
  if (_x1 < 0) return;
  x0 = std::min(x0, _x0);
  y0 = std::min(y0, _y0);
  x1 = std::max(x1, _x1);
  y1 = std::max(y1, _y1);
  _x1 = _y1 = -1;
}

void RimPainter::Flush() {
  if (_queued == 0) return;
  const auto as = [&](auto lift) {
    constexpr bool kLift = decltype(lift)::value;
    switch (_levels) {
      case 0:
        return FlushAs<0, kLift>();
      case 1:
        return FlushAs<1, kLift>();
      case 2:
        return FlushAs<2, kLift>();
      default:
        return FlushAs<-1, kLift>();
    }
  };
  _lift ? as(std::true_type{}) : as(std::false_type{});
  _queued = 0;
}

template <int kLevels, bool kLift>
void RimPainter::FlushAs() {
  const int levels = kLevels >= 0 ? kLevels : _levels;
  const int queued = _queued;
  // First every strength of every piece: no piece's float work waits on painting another, nor
  // the points' loads.
  bool any[kQueue];
  for (int i = 0; i < queued; ++i) {
    const Piece& p = _pieces[i];
    any[i] = _strengths(_terms, p.y, p.chunk, p.end, p.xa, p.xb, _k[i]);
  }

  // Then the blend at each texel's strength, from the tables, in groups of four texels from a
  // multiple of 4 on: no per-texel branch, and a lane at strength 0 comes out as it went in.
  // Constants in locals: texel writes could alias anything the painter points to.
  const bool preview = _preview;
  uint8_t* const pixels = _pixels;
  const uint8_t* const pixels_end = _pixels_end;
  const int32_t texture_width = _texture_width;
  const size_t row_bytes = 4 * static_cast<size_t>(texture_width);
  u8x16 low[kMaxLevels], width[kMaxLevels];
  i32x4 delta[kMaxLevels];
  for (int l = 0; l < levels; ++l) {
    low[l] = _low[l];
    width[l] = _width[l];
    delta[l] = i32x4{};
  }
  i32x4 changed = {};
#ifdef KEL_RIM_AVX2
  const bool wide = _wide;
#endif
  int32_t x0 = _x1 < 0 ? texture_width : _x0, x1 = _x1, y0 = _x1 < 0 ? INT32_MAX : _y0, y1 = _y1;
  for (int i = 0; i < queued; ++i) {
    if (!any[i]) continue;
    const int32_t y = _pieces[i].y, chunk = _pieces[i].chunk, end = _pieces[i].end, xa = _pieces[i].xa;
    const int32_t* const strengths = _k[i];
    uint8_t* const row_pixels = pixels + static_cast<size_t>(y) * row_bytes;
    uint64_t chunk_changed = 0;  // bit i: texel chunk + i changed
    int32_t gx = std::max(chunk, xa & ~3);
#ifdef KEL_RIM_AVX2
    if constexpr (!kLift) {
      // Eights wholly inside the piece (so inside the texture) where the machine has AVX2.
      if (wide && gx + 8 <= end) {
        const int32_t groups = (end - gx) / 8;
        int32_t piece_delta[kMaxLevels] = {};
        int32_t piece_changed = 0;
        chunk_changed |= MixRim8<kLevels>(_mix, &strengths[gx - chunk], row_pixels + 4 * gx, groups, preview, low,
                                          width, levels, &piece_changed, piece_delta)
                         << (gx - chunk);
        changed[0] += piece_changed;
        for (int l = 0; l < levels; ++l) delta[l][0] += piece_delta[l];
        gx += 8 * groups;
      }
    }
#endif
    for (; gx < end; gx += 4) {
      const int32_t* k = &strengths[gx - chunk];
      uint8_t* at = row_pixels + 4 * gx;
      // Near the texture's end a group may run past it: only the row's own texels are read then.
      const bool whole = at + 16 <= pixels_end;
      const int32_t in_row = std::min(4, texture_width - gx);
      const u8x16 p = whole ? Load<u8x16>(at) : LoadPart(at, in_row);
      u8x16 o;
      if constexpr (kLift) {
        const u32x4 lift = {_lift_bytes[k[0]], _lift_bytes[k[1]], _lift_bytes[k[2]], _lift_bytes[k[3]]};
        const u8x16 l = reinterpret_cast<u8x16>(lift);
        o = Min(p, ~l) + l;  // saturating
      } else {
        const u64x2 e0 = Load<u64x2>(_mix[k[0]]), e1 = Load<u64x2>(_mix[k[1]]);
        const u64x2 e2 = Load<u64x2>(_mix[k[2]]), e3 = Load<u64x2>(_mix[k[3]]);
        const u16x8 keep_lo = reinterpret_cast<u16x8>(__builtin_shufflevector(e0, e1, 0, 2));
        const u16x8 add_lo = reinterpret_cast<u16x8>(__builtin_shufflevector(e0, e1, 1, 3));
        const u16x8 keep_hi = reinterpret_cast<u16x8>(__builtin_shufflevector(e2, e3, 0, 2));
        const u16x8 add_hi = reinterpret_cast<u16x8>(__builtin_shufflevector(e2, e3, 1, 3));
        const u16x8 lo16 = Div255(Widen(p, false) * keep_lo + add_lo);  // as MixRim8
        const u16x8 hi16 = Div255(Widen(p, true) * keep_hi + add_hi);
        o = __builtin_shufflevector(reinterpret_cast<u8x16>(lo16), reinterpret_cast<u8x16>(hi16), 0, 2, 4, 6, 8, 10,
                                    12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
      }
      const i32x4 ch = ChangedLanes(p, o);
      changed -= ch;
      chunk_changed |= static_cast<uint64_t>(LaneBits(ch)) << (gx - chunk);
      if (preview) continue;
      for (int l = 0; l < levels; ++l) delta[l] += Within(o, low[l], width[l]) - Within(p, low[l], width[l]);
      if (whole) Store(at, o);
      else StorePart(at, o, in_row);
    }
    if (chunk_changed == 0) continue;
    x0 = std::min(x0, chunk + std::countr_zero(chunk_changed));
    x1 = std::max(x1, chunk + 63 - std::countl_zero(chunk_changed));
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  _changed += Sum(changed);
  for (int l = 0; l < levels; ++l) _delta[l] += Sum(delta[l]);
  if (x1 >= 0) {
    _x0 = x0, _x1 = x1, _y0 = y0, _y1 = y1;
  }
}

}  // namespace kel::paint
