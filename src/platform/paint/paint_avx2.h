#pragma once
// Eight-texel pieces shared by the painters' AVX2 ways (x86 only; their callers are built for AVX2
// and chosen when the program runs, see span::HasAvx2).

#include <immintrin.h>

#include <cstdint>

#include "platform/paint/paint_span.h"

namespace kel::paint::span {

#define KEL_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

/// Four texels' worth of a constant in both halves.
KEL_AVX2_INLINE __m256i Twice(const u16x8& v) { return _mm256_broadcastsi128_si256(reinterpret_cast<const __m128i&>(v)); }
KEL_AVX2_INLINE __m256i Twice(const u8x16& v) { return _mm256_broadcastsi128_si256(reinterpret_cast<const __m128i&>(v)); }
/// Per texel, -1 when every channel lies within the level (as Within()).
KEL_AVX2_INLINE __m256i Within8(__m256i v, __m256i low, __m256i width) {
  const __m256i x = _mm256_sub_epi8(v, low);
  return _mm256_cmpeq_epi32(_mm256_cmpeq_epi8(_mm256_min_epu8(x, width), x), _mm256_set1_epi32(-1));
}
/// The sum of the eight lanes.
KEL_AVX2_INLINE int32_t Sum8(__m256i v) {
  const __m128i h = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  const __m128i q = _mm_add_epi32(h, _mm_shuffle_epi32(h, 0x4e));
  return _mm_cvtsi128_si32(_mm_add_epi32(q, _mm_shuffle_epi32(q, 0xb1)));
}

#undef KEL_AVX2_INLINE

}  // namespace kel::paint::span
