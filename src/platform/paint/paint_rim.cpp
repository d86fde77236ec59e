#include "platform/paint/paint_rim.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include "platform/paint/paint_avx2.h"
#endif

namespace kel::paint {

using namespace span;

namespace {

using f32x4 = float __attribute__((vector_size(16)));
using f32x2 = float __attribute__((vector_size(8)));

// Correctly rounded, as std::sqrt of each lane.
inline f32x4 Sqrt(f32x4 v) {
#if defined(__SSE__)
  return __builtin_ia32_sqrtps(v);
#elif defined(__wasm_simd128__)
  return reinterpret_cast<f32x4>(wasm_f32x4_sqrt(reinterpret_cast<v128_t>(v)));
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
void Strengths4(const RimPainter::Terms& c, const float* xyz, int32_t count, int32_t* out) {
  const f32x4 m00 = f32x4{} + c.m[0], m01 = f32x4{} + c.m[1], m02 = f32x4{} + c.m[2];
  const f32x4 m10 = f32x4{} + c.m[3], m11 = f32x4{} + c.m[4], m12 = f32x4{} + c.m[5];
  const f32x4 m20 = f32x4{} + c.m[6], m21 = f32x4{} + c.m[7], m22 = f32x4{} + c.m[8];
  const f32x4 center_x = f32x4{} + c.center[0], center_y = f32x4{} + c.center[1], center_z = f32x4{} + c.center[2];
  const f32x4 one = f32x4{} + 1.0f;
  const float inv_radius = c.inv_radius, hardness = c.hardness, soft_width = 1.0f - c.hardness;
  const float strength = c.strength, r2 = c.r2;
  const i32x4 top_k = i32x4{} + c.top_k;
  // Eight texels at a time, as two independent groups of four whose long square roots and
  // divisions overlap; each statement does both groups, so their work interleaves.
  for (int32_t i = 0; i < count; i += 8) {
    // Distance2: d = linear * (p - center), then dot(d, d), in glm's order.
    const float* f = xyz + 3 * i;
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
      use[h] = kept & (d2[h] <= r2) & (kept > 0);
    }
    std::memcpy(&out[i], use, sizeof use);
  }
}

// Strengths from map distances (RimPainter::Guess), four lanes a step (Guess8 does the same eight
// at a time): the falloff of the distance's root, with the margin both ways. A lane is settled
// when both ends give one byte and, for a byte above 0, the distance is surely in reach; NaN
// settles nothing.
template <class F, class I>
struct GuessLanes {
  F a, b, c3, c2, p, margin, reach;
  I top_k;

  explicit GuessLanes(const RimPainter::Guess& g)
      : a(F{} + g.a),
        b(F{} + g.b),
        c3(F{} + g.c3),
        c2(F{} + g.c2),
        p(F{} + g.p),
        margin(F{} + g.margin),
        reach(F{} + g.reach),
        top_k(I{} + g.top_k) {}

  // The strengths of lanes at map distance m (not below 0, or NaN) with sqrt_m its root; `left`
  // gets the lanes left open (-1).
  [[gnu::always_inline]] void operator()(const F& m, const F& sqrt_m, int32_t* out, I& left) const {
    const F zero = {}, one = zero + 1.0f;
    F s = sqrt_m * a - b;
    s = s > zero ? s : zero;
    s = s < one ? s : one;
    const F v = p - s * s * (c3 - c2 * s);
    const I lo = __builtin_convertvector(v - margin, I), hi = __builtin_convertvector(v + margin, I);
    const I settled = (m == m) & (lo == hi) & ((hi == 0) | (m < reach));
    const I k = lo < top_k ? lo : top_k;
    const I result = settled ? k : I{} - 1;
    std::memcpy(out, &result, sizeof result);
    left = ~settled;
  }
};

uint64_t GuessPiece4(const RimPainter::Guess& g, const RimPainter::Piece& piece, int32_t* out) {
  using f64x2 = double __attribute__((vector_size(16)));
  const f64x2 aa = f64x2{1.0, 1.0} * piece.aa, two_half_b = f64x2{1.0, 1.0} * piece.two_half_b;
  const f64x2 c = f64x2{1.0, 1.0} * piece.c, two = {2.0, 2.0};
  f64x2 x = f64x2{0.0, 1.0} + piece.dx;
  const GuessLanes<f32x4, i32x4> lanes(g);
  uint64_t open = 0;
  for (int32_t i = 0; i < piece.n; i += 4) {
    const f64x2 x1 = x + two;
    const f64x2 m0 = (aa * x + two_half_b) * x + c, m1 = (aa * x1 + two_half_b) * x1 + c;
    x = x1 + two;
    f32x4 m = __builtin_shufflevector(__builtin_convertvector(m0, f32x2), __builtin_convertvector(m1, f32x2), 0, 1,
                                      2, 3);
    m = m < f32x4{} ? f32x4{} : m;  // rounding below a row's nearest point; NaN stays
    i32x4 left;
    lanes(m, Sqrt(m), out + i, left);
    open |= static_cast<uint64_t>(LaneBits(left)) << i;
  }
  return piece.n == 64 ? open : open & ((uint64_t{1} << piece.n) - 1);
}

void Guess4(const RimPainter::Guess& g, const RimPainter::Piece* pieces, int count, int32_t* k_all,
            uint64_t* open) {
  for (int i = 0; i < count; ++i) open[i] = GuessPiece4(g, pieces[i], k_all + pieces[i].at);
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
__attribute__((target("avx2"))) void Strengths8(const RimPainter::Terms& c, const float* xyz, int32_t count,
                                                  int32_t* out) {
  const f32x8 m00 = f32x8{} + c.m[0], m01 = f32x8{} + c.m[1], m02 = f32x8{} + c.m[2];
  const f32x8 m10 = f32x8{} + c.m[3], m11 = f32x8{} + c.m[4], m12 = f32x8{} + c.m[5];
  const f32x8 m20 = f32x8{} + c.m[6], m21 = f32x8{} + c.m[7], m22 = f32x8{} + c.m[8];
  const f32x8 center_x = f32x8{} + c.center[0], center_y = f32x8{} + c.center[1], center_z = f32x8{} + c.center[2];
  const f32x8 one = f32x8{} + 1.0f;
  const float inv_radius = c.inv_radius, hardness = c.hardness, soft_width = 1.0f - c.hardness;
  const float strength = c.strength, r2 = c.r2;
  const i32x8 top_k = i32x8{} + c.top_k;
  for (int32_t i = 0; i < count; i += 8) {
    const float* f = xyz + 3 * i;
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
    const i32x8 use = kept & (d2 <= r2) & (kept > 0);
    std::memcpy(&out[i], &use, sizeof use);
  }
}

// Guess4 for every queued piece, eight lanes a step, with min and max in one instruction each.
// Each piece's first two eights are made whatever its length (most rim pieces take both), so the
// only branch on a piece's length is for long ones.
__attribute__((target("avx2"))) void Guess8(const RimPainter::Guess& g, const RimPainter::Piece* pieces, int count,
                                            int32_t* k_all, uint64_t* open_out) {
  const __m256d four = _mm256_set1_pd(4.0), iota = _mm256_setr_pd(0.0, 1.0, 2.0, 3.0);
  const __m256 a = _mm256_set1_ps(g.a), b = _mm256_set1_ps(g.b), c3 = _mm256_set1_ps(g.c3), c2 = _mm256_set1_ps(g.c2);
  const __m256 p = _mm256_set1_ps(g.p), margin = _mm256_set1_ps(g.margin), reach = _mm256_set1_ps(g.reach);
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
  const __m256i top_k = _mm256_set1_epi32(g.top_k), none = _mm256_setzero_si256(), unset = _mm256_set1_epi32(-1);
  for (int piece_index = 0; piece_index < count; ++piece_index) {
    const RimPainter::Piece& piece = pieces[piece_index];
    const __m256d aa = _mm256_set1_pd(piece.aa), two_half_b = _mm256_set1_pd(piece.two_half_b);
    const __m256d c = _mm256_set1_pd(piece.c);
    int32_t* const out = k_all + piece.at;
    struct Eight {
      __m256i k;
      __m256 settled;
    };
    const auto eight = [&](__m256d x) __attribute__((target("avx2"), always_inline)) {
      const __m256d x1 = _mm256_add_pd(x, four);
      const __m256d m0 = _mm256_add_pd(_mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(aa, x), two_half_b), x), c);
      const __m256d m1 = _mm256_add_pd(_mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(aa, x1), two_half_b), x1), c);
      __m256 m = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(m0)), _mm256_cvtpd_ps(m1), 1);
      m = _mm256_max_ps(zero, m);  // rounding below a row's nearest point; NaN stays (as the second operand)
      const __m256 s = _mm256_min_ps(_mm256_max_ps(_mm256_sub_ps(_mm256_mul_ps(_mm256_sqrt_ps(m), a), b), zero), one);
      const __m256 v = _mm256_sub_ps(p, _mm256_mul_ps(_mm256_mul_ps(s, s), _mm256_sub_ps(c3, _mm256_mul_ps(c2, s))));
      const __m256i lo = _mm256_cvttps_epi32(_mm256_sub_ps(v, margin));
      const __m256i hi = _mm256_cvttps_epi32(_mm256_add_ps(v, margin));
      const __m256 near =
          _mm256_or_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(hi, none)), _mm256_cmp_ps(m, reach, _CMP_LT_OQ));
      const __m256 settled = _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(m, m, _CMP_EQ_OQ), near),
                                           _mm256_castsi256_ps(_mm256_cmpeq_epi32(lo, hi)));
      return Eight{_mm256_blendv_epi8(unset, _mm256_min_epi32(lo, top_k), _mm256_castps_si256(settled)), settled};
    };
    const __m256d x0 = _mm256_add_pd(_mm256_set1_pd(piece.dx), iota);
    const auto [k0, settled0] = eight(x0);
    const auto [k1, settled1] = eight(_mm256_add_pd(x0, _mm256_set1_pd(8.0)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), k0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8), k1);
    uint64_t open = static_cast<uint32_t>(~(_mm256_movemask_ps(settled0) | _mm256_movemask_ps(settled1) << 8) & 0xffff);
    for (int32_t i = 16; i < piece.n; i += 8) {
      const auto [k, settled] = eight(_mm256_add_pd(x0, _mm256_set1_pd(static_cast<double>(i))));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), k);
      open |= static_cast<uint64_t>(static_cast<uint32_t>(~_mm256_movemask_ps(settled) & 0xff)) << i;
    }
    open_out[piece_index] = piece.n == 64 ? open : open & ((uint64_t{1} << piece.n) - 1);
  }
}

// The rim's mix eight texels a step, texel i at strength k[i]: the weight is k or, by_alpha,
// (k * alpha + 127) / 255 (as the tables FlushAs reads four at a time are made, so the same
// integers lane by lane), the channels' targets `target`. Counts the changed texels and each
// level's change (unless previewing, when nothing is written).
template <int kLevels>
struct Mix8 {
  int levels;
  bool by_alpha;
  bool preview;
  __m256i zero, magic, full, half, targets, spread_lo, spread_hi;
  __m128i alphas;
  __m256i lows[RimPainter::kMaxLevels], widths[RimPainter::kMaxLevels], deltas[RimPainter::kMaxLevels];
  __m256i same;
  int32_t texels = 0;

  __attribute__((target("avx2"))) Mix8(bool by_alpha_, uint16_t alpha, const uint16_t* target, bool preview_,
                                       const u8x16* low, const u8x16* width, int level_count)
      : levels(kLevels >= 0 ? kLevels : level_count), by_alpha(by_alpha_), preview(preview_) {
    zero = _mm256_setzero_si256();
    magic = _mm256_set1_epi16(static_cast<int16_t>(0x8081));
    full = _mm256_set1_epi16(255);
    half = _mm256_set1_epi16(127);
    alphas = _mm_set1_epi16(static_cast<int16_t>(alpha));
    const auto t = [&](int c) { return static_cast<int16_t>(target[c]); };
    targets = _mm256_setr_epi16(t(0), t(1), t(2), t(3), t(0), t(1), t(2), t(3), t(0), t(1), t(2), t(3), t(0), t(1),
                                t(2), t(3));
    // Each texel's weight over its four channel words, for the unpacked texels 0, 1 | 4, 5 and
    // 2, 3 | 6, 7.
    spread_lo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10,
                                 11, 10, 11, 10, 11);
    spread_hi = _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7, 12, 13, 12, 13, 12, 13, 12, 13, 14,
                                 15, 14, 15, 14, 15, 14, 15);
    for (int l = 0; l < levels; ++l) {
      lows[l] = Twice(low[l]);
      widths[l] = Twice(width[l]);
      deltas[l] = zero;
    }
    same = zero;
  }

  // Eight texels from at; bit i of the result: texel i changed.
  __attribute__((target("avx2"), always_inline)) inline uint32_t Group(const int32_t* k, uint8_t* at) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i kv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k));
    return Group(kv, p, at);
  }
  __attribute__((target("avx2"), always_inline)) inline uint32_t Group(__m256i kv, __m256i p, uint8_t* at) {
    __m128i w = _mm_packs_epi32(_mm256_castsi256_si128(kv), _mm256_extracti128_si256(kv, 1));
    if (by_alpha) {
      // (k * alpha + 127) / 255, below 65153, so Div255 is exact.
      w = _mm_add_epi16(_mm_mullo_epi16(w, alphas), _mm256_castsi256_si128(half));
      w = _mm_srli_epi16(_mm_mulhi_epu16(w, _mm256_castsi256_si128(magic)), 7);
    }
    const __m256i ww = _mm256_broadcastsi128_si256(w);
    const __m256i w_lo = _mm256_shuffle_epi8(ww, spread_lo), w_hi = _mm256_shuffle_epi8(ww, spread_hi);
    const __m256i keep_lo = _mm256_sub_epi16(full, w_lo), keep_hi = _mm256_sub_epi16(full, w_hi);
    const __m256i add_lo = _mm256_add_epi16(_mm256_mullo_epi16(w_lo, targets), half);
    const __m256i add_hi = _mm256_add_epi16(_mm256_mullo_epi16(w_hi, targets), half);
    __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), keep_lo), add_lo);
    __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), keep_hi), add_hi);
    lo = _mm256_srli_epi16(_mm256_mulhi_epu16(lo, magic), 7);  // Div255
    hi = _mm256_srli_epi16(_mm256_mulhi_epu16(hi, magic), 7);
    const __m256i o = _mm256_packus_epi16(lo, hi);
    const __m256i eq = _mm256_cmpeq_epi32(p, o);
    same = _mm256_sub_epi32(same, eq);
    texels += 8;
    const auto bits = static_cast<uint32_t>(~_mm256_movemask_ps(_mm256_castsi256_ps(eq)) & 0xff);
    if (preview) return bits;
    for (int l = 0; l < levels; ++l) {
      deltas[l] = _mm256_add_epi32(deltas[l],
                                   _mm256_sub_epi32(Within8(o, lows[l], widths[l]), Within8(p, lows[l], widths[l])));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), o);
    return bits;
  }

  __attribute__((target("avx2"))) void Sums(int32_t* changed, int32_t* delta) const {
    *changed += texels - Sum8(same);
    for (int l = 0; l < levels; ++l) delta[l] += Sum8(deltas[l]);
  }
};

// The pieces' mixes eight texels a step. A piece done whole widens bounds (x0, y0, x1, y1) to its
// changed texels; one whose last eight would run past the texture's end goes to rest[], with its
// changed texels as bits (texel xa + i at bit i) in bits[i] and how many of its texels are done in
// done[i]. Pieces at no strength are skipped. Adds the changed texels to *changed_out and each
// level's change to delta_out[level].
template <int kLevels>
__attribute__((target("avx2"))) void MixPieces8(bool by_alpha, uint16_t alpha, const uint16_t* target, bool preview,
                                                const u8x16* low, const u8x16* width, int level_count,
                                                const RimPainter::Piece* pieces, int queued, const int32_t* k_all,
                                                uint8_t* pixels, const uint8_t* pixels_end, size_t row_bytes,
                                                int32_t* done, uint64_t* bits, int32_t* bounds, int* rest,
                                                int* rest_count, int32_t* changed_out, int32_t* delta_out) {
  Mix8<kLevels> mix(by_alpha, alpha, target, preview, low, width, level_count);
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int i = 0; i < queued; ++i) {
    const RimPainter::Piece& piece = pieces[i];
    const int32_t n = piece.n;
    const int32_t* const k = k_all + piece.at;
    uint8_t* const at = pixels + static_cast<size_t>(piece.y) * row_bytes + 4 * static_cast<size_t>(piece.xa);
    // Lanes past the piece read the next piece's strengths (or spare lanes): only the last few
    // texels' eight has them, and takes them as 0.
    __m256i any = _mm256_setzero_si256();
    int32_t whole = 0;
    for (; whole + 8 <= n; whole += 8) {
      any = _mm256_or_si256(any, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k + whole)));
    }
    const __m256i tail_lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - whole), lane);
    const __m256i tail_k = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(k + whole)), tail_lanes);
    any = _mm256_or_si256(any, tail_k);
    int32_t j = 0;
    uint64_t changed = 0;
    if (_mm256_testz_si256(any, any)) {
      j = n;  // nothing to do at no strength (rows at the edge of reach)
    } else {
      for (; j < whole; j += 8) changed |= static_cast<uint64_t>(mix.Group(k + j, at + 4 * j)) << j;
      if (j < n && at + 4 * j + 32 <= pixels_end) {
        // The last few as one more eight, its lanes past the piece at strength 0.
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 4 * j));
        changed |= static_cast<uint64_t>(mix.Group(tail_k, p, at + 4 * j)) << j;
        j = n;
      }
    }
    if (j < n) {
      done[i] = j;
      bits[i] = changed;
      rest[(*rest_count)++] = i;
    } else if (changed != 0) {
      bounds[0] = std::min(bounds[0], piece.xa + std::countr_zero(changed));
      bounds[1] = std::min(bounds[1], piece.y);
      bounds[2] = std::max(bounds[2], piece.xa + 63 - std::countl_zero(changed));
      bounds[3] = std::max(bounds[3], piece.y);
    }
  }
  mix.Sums(changed_out, delta_out);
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

RimPainter::GuessFn RimPainter::Guesses(bool wide) {
  if (!wide) return &Guess4;
#ifdef KEL_RIM_AVX2
  if (HasAvx2()) return &Guess8;
#endif
  return nullptr;
}

bool RimPainter::MakeGuess(const Terms& terms, double map_error, double rounding, Guess& out) {
  // u: a float's relative rounding. The rule, for a texel at float distance d:
  //   t = sqrt(d) / radius, s = (t - h) / w, falloff G(s) = 1 - s^2 (3 - 2s) for s in [0, 1] (1
  //   below, 0 above), v = strength * G * 255 + 0.5 and the byte trunc(v), for d <= r2.
  // G is continuous and falls by at most 1.5 per unit of s, so v by at most `steep` per unit of
  // sqrt(d). Every bound below is taken generously.
  constexpr double u = 0x1p-24;
  const double strength = terms.strength, inv_radius = terms.inv_radius;
  const double width = static_cast<float>(1.0f - terms.hardness);  // as the rule divides
  if (!(width > 0.0) || !(map_error >= 0.0) || !(rounding >= 0.0)) return false;
  const double r2 = terms.r2;
  const double scale = strength * 255.0;
  const double steep = scale * 1.5 * inv_radius / width;
  // The rule's own float chain against the exact v of its float d: t within 2.01u t (t <= 1.01 in
  // reach), s within that and two roundings more, G's evaluation within 4.01u, the last three
  // operations within 3.01u of v.
  constexpr double t_max = 1.01;
  const double rule_s = (3.01 * u * t_max) / width + 2.01 * u;
  const double rule = scale * (1.5 * rule_s + 4.01 * u) + 3.01 * u * (scale + 1.0);
  // sqrt(d) against the root of the map distance m: the map's error, then Distance2's rounding
  // (|sqrt(d) - sqrt(exact d)| <= rounding sqrt(exact d)).
  const double root_error = map_error + rounding * (std::sqrt(r2) * 1.01 + map_error);
  // The guess's own chain from m: the float m and its root within 1.51u, a within 2.01u, so
  // sqrt(m) a within 4.52u t / w; b within 2.01u h / w and the difference's rounding u t / w: s
  // within 7.53u t / w in all. Its v: scale within u, c3, c2 s, their difference, s^2, the
  // product, p and the last difference within 17u (scale + 1).
  const double guess_t = t_max + root_error * inv_radius;
  const double guess = scale * 1.5 * (7.6 * u * guess_t) / width + 17.1 * u * (scale + 1.0);
  // And the float v +- margin, each rounded by at most half of 2^-16 below 256.
  const double margin = steep * root_error + rule + guess + 3e-5;
  if (!(margin < 0.25)) return false;
  // In reach for sure: sqrt(d) <= (sqrt(m) + map_error) sqrt(1 + rounding) <= sqrt(r2); the
  // float m is within u of m, so the bound comes down by 4u more before it becomes a float.
  const double reach_root = std::sqrt(r2 / (1.0 + rounding)) - map_error;
  const double reach = reach_root > 0.0 ? reach_root * reach_root * (1.0 - 1e-9) * (1.0 - 4.0 * u) : -1.0;
  const float inv_width = 1.0f / static_cast<float>(width), scale_f = terms.strength * 255.0f;
  out.a = terms.inv_radius * inv_width;
  out.b = terms.hardness * inv_width;
  out.c3 = 3.0f * scale_f;
  out.c2 = 2.0f * scale_f;
  out.p = scale_f + 0.5f;
  out.margin = static_cast<float>(margin * (1.0 + 1e-6));
  out.reach = static_cast<float>(reach);
  out.top_k = terms.top_k;
  return true;
}

RimPainter::Terms RimPainter::TermsOf(const Blender& blender, float r2, const glm::mat3& linear, const Vec3& center) {
  Terms terms{};
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) terms.m[c * 3 + r] = linear[c][r];
    terms.center[c] = center[c];
  }
  terms.r2 = r2;
  terms.strength = blender.StrengthScale();
  terms.hardness = blender.Hardness();
  terms.inv_radius = blender.InvRadius();
  terms.top_k = std::clamp(blender.Strength(1.0f), 0, 255);
  return terms;
}

RimPainter::RimPainter(const Blender& blender, float r2, const glm::mat3& linear, const Vec3& center,
                       const uint8_t reference[4], const int32_t* levels, int level_count, uint8_t* pixels,
                       const TexelGrid& grid, double rounding, bool preview)
    : _grid(grid),
      _pixels(pixels),
      _preview(preview),
      _pixels_end(pixels + 4 * static_cast<size_t>(grid.Width()) * static_cast<size_t>(grid.Height())),
      _texture_width(grid.Width()) {
  _terms = TermsOf(blender, r2, linear, center);
  const bool identity = linear == glm::mat3(1.0f);
  _strengths = Strengths(identity, true);
  _wide = _strengths != nullptr;
  if (!_strengths) _strengths = Strengths(identity, false);
  _guesses = Guesses(_wide);
  _rounding = rounding;
  _levels = std::clamp(level_count, 0, kMaxLevels);
  for (int l = 0; l < _levels; ++l) LevelRange(reference, levels[l], _low[l], _width[l]);
  // The blend, up to the strength at full falloff (no texel takes more); a hard stamp has no rim.
  if (blender.Uniform()) {
    _terms.top_k = 0;
    return;
  }
  const PaintBlend mode = blender.Mode();
  const int32_t alpha = blender.Source(3);
  _lift = mode == PaintBlend::add;
  _by_alpha = mode == PaintBlend::normal;
  _alpha = static_cast<uint16_t>(alpha);
  for (int c = 0; c < 4; ++c) {
    _target[c] = static_cast<uint16_t>(mode == PaintBlend::normal && c == 3 ? 255 : blender.Source(c));
  }
  _mode = mode;
  for (int c = 0; c < 4; ++c) _source[c] = blender.Source(c);
}

void RimPainter::MakeTables() {
  if (_tables_made) return;
  _tables_made = true;
  const PaintBlend mode = _mode;
  const int32_t alpha = _source[3];
  for (int32_t k = 0; k <= _terms.top_k; ++k) {
    const int32_t ka = (k * alpha + 127) / 255;
    uint8_t lift[4] = {0, 0, 0, 0};
    for (int c = 0; c < 4; ++c) {
      const int32_t src = _source[c];
      const int32_t weight = mode == PaintBlend::replace ? k : mode == PaintBlend::normal ? ka : 0;
      const int32_t target = mode == PaintBlend::normal && c == 3 ? 255 : src;
      _mix[k][c] = static_cast<uint16_t>(255 - weight);
      _mix[k][4 + c] = static_cast<uint16_t>(target * weight + 127);
      if (_lift && c < 3) lift[c] = static_cast<uint8_t>((src * ka + 127) / 255);
    }
    std::memcpy(&_lift_bytes[k], lift, 4);
  }
}

void RimPainter::FindStrengths() {
  // A guess made for a larger error holds for a smaller one: one made with some room to spare
  // mostly serves the whole stamp.
  if (!(_map_error <= _guess_error)) {
    _guess_error = _map_error * 1.25;
    _guessing = MakeGuess(_terms, _guess_error, _rounding, _guess);
  }
  // Every guess first, fetching the points of the texels they leave open meanwhile.
  const Vec3* const points = _grid.Points();
  int32_t open = 0;
  uint64_t left[kQueue];
  if (_guessing) {
    _guesses(_guess, _pieces, _queued, _k, left);
  } else {
    for (int i = 0; i < _queued; ++i) left[i] = _pieces[i].n == 64 ? ~uint64_t{0} : (uint64_t{1} << _pieces[i].n) - 1;
  }
  for (int i = 0; i < _queued; ++i) {
    const Piece& piece = _pieces[i];
    for (uint64_t bits = left[i]; bits != 0; bits &= bits - 1) {
      const int32_t j = std::countr_zero(bits);
      const size_t point = _grid.PointIndex(piece.xa + j, piece.y);
      __builtin_prefetch(&points[point]);
      _open_point[open] = static_cast<uint32_t>(point);
      _open_at[open++] = piece.at + j;
    }
  }
  if (open == 0) return;
  // Then those, side by side, the rule's way.
  for (int32_t j = 0; j < open; ++j) std::memcpy(&_xyz[3 * j], &points[_open_point[j]], 3 * sizeof(float));
  std::fill(&_xyz[3 * open], &_xyz[3 * (open + 8)], 0.0f);  // finite spare lanes
  _strengths(_terms, _xyz, open, _open_k);
  for (int32_t j = 0; j < open; ++j) _k[_open_at[j]] = _open_k[j];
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
  // First every strength of every piece: none of that float work waits on painting.
  FindStrengths();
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
  _texels = 0;
  _map_error = 0.0;
}

template <int kLevels, bool kLift>
void RimPainter::FlushAs() {
  const int levels = kLevels >= 0 ? kLevels : _levels;
  const int queued = _queued;
  // The blend at each texel's strength: eight texels a step where the machine has AVX2, else
  // four from the tables. A lane beyond its piece takes strength 0 and comes out as it went in.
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
  // Where the machine has AVX2, first every piece eight texels a step, as far as they go; the
  // rest (all, elsewhere) four at a time.
  int32_t bounds[4] = {_x1 < 0 ? texture_width : _x0, _x1 < 0 ? INT32_MAX : _y0, _x1, _y1};
  int32_t wide_done[kQueue];
  uint64_t wide_bits[kQueue];
  int rest[kQueue];
  int rest_count = 0;
  bool wide = false;
  int32_t wide_changed = 0;
  int32_t wide_delta[kMaxLevels] = {};
#ifdef KEL_RIM_AVX2
  if constexpr (!kLift) {
    wide = _wide;
    if (wide) {
      MixPieces8<kLevels>(_by_alpha, _alpha, _target, preview, low, width, levels, _pieces, queued, _k, pixels,
                          pixels_end, row_bytes, wide_done, wide_bits, bounds, rest, &rest_count, &wide_changed,
                          wide_delta);
    }
  }
#endif
  if (!wide) {
    for (int i = 0; i < queued; ++i) {
      wide_done[i] = 0;
      wide_bits[i] = 0;
      rest[rest_count++] = i;
    }
  }
  // The tables, for what is painted four at a time (where the machine has AVX2, at most a row
  // at the texture's very end).
  if (rest_count > 0) MakeTables();
  int32_t x0 = bounds[0], y0 = bounds[1], x1 = bounds[2], y1 = bounds[3];
  for (int r = 0; r < rest_count; ++r) {
    const int i = rest[r];
    const int32_t y = _pieces[i].y, xa = _pieces[i].xa, n = _pieces[i].n;
    const int32_t* const strengths = &_k[_pieces[i].at];
    uint8_t* const row_pixels = pixels + static_cast<size_t>(y) * row_bytes;
    uint64_t piece_changed = wide_bits[i];  // bit i: texel xa + i changed
    int32_t done = wide_done[i];
    for (; done < n; done += 4) {
      const int32_t gx = xa + done;
      int32_t k[4];
      for (int32_t j = 0; j < 4; ++j) k[j] = done + j < n ? strengths[done + j] : 0;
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
      piece_changed |= static_cast<uint64_t>(LaneBits(ch)) << done;
      if (preview) continue;
      for (int l = 0; l < levels; ++l) delta[l] += Within(o, low[l], width[l]) - Within(p, low[l], width[l]);
      if (whole) Store(at, o);
      else StorePart(at, o, in_row);
    }
    if (piece_changed == 0) continue;
    x0 = std::min(x0, xa + std::countr_zero(piece_changed));
    x1 = std::max(x1, xa + 63 - std::countl_zero(piece_changed));
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  _changed += Sum(changed);
  for (int l = 0; l < levels; ++l) _delta[l] += Sum(delta[l]);
  _changed += wide_changed;
  for (int l = 0; l < levels; ++l) _delta[l] += wide_delta[l];
  if (x1 >= 0) {
    _x0 = x0, _x1 = x1, _y0 = y0, _y1 = y1;
  }
}

}  // namespace kel::paint
