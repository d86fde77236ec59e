/*
 * Prepares a uniform blend for painting runs of texels and counts what it would change. The
 * SpanPainter constructor sorts the blend into solid, lift or mix and spreads its constants over
 * vectors, which Preview then uses to count changed texels without writing them. A mix also gets a
 * bulk routine, eight texels a step, if the processor has AVX2 and the process-wide switch allows
 * it. That choice is made at construction, so flipping the switch later leaves existing painters
 * as they are.
 */
#include "platform/paint/paint_span.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include "platform/paint/paint_avx2.h"
#define KEL_SPAN_AVX2 1
#endif

namespace kel::paint {

namespace span {

namespace {
std::atomic<bool> avx2_allowed{true};
}  // namespace

bool HasAvx2() {
#ifdef KEL_SPAN_AVX2
  static const bool has = [] {
    __builtin_cpu_init();  // in case this runs before the program's own start-up has done it
    return __builtin_cpu_supports("avx2") != 0;
  }();
  // The processor is asked once, the switch on each call. Relaxed order is enough because the flag
  // guards no other data.
  return has && avx2_allowed.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

void AllowAvx2(bool allowed) { avx2_allowed.store(allowed, std::memory_order_relaxed); }

}  // namespace span

using namespace span;

namespace {

#ifdef KEL_SPAN_AVX2
// Blend4<kMix> and a run's counting, eight texels a step (chosen when the program runs): the same
// integers lane by lane, so the same bytes and counts.
template <int kLevels>
__attribute__((target("avx2"))) int32_t MixBulk8(const Setup& s, uint8_t* px, int32_t groups, int32_t* delta_out) {
  const int levels = kLevels >= 0 ? kLevels : s.levels;
  const __m256i keep = Twice(s.k.keep), add = Twice(s.k.add);
  // For any 16-bit x, the high half of x * 0x8081 shifted right by 7 is exactly x / 255.
  const __m256i magic = _mm256_set1_epi16(static_cast<int16_t>(0x8081));
  const __m256i zero = _mm256_setzero_si256();
  __m256i low[Setup::kMaxLevels], width[Setup::kMaxLevels], delta[Setup::kMaxLevels];
  for (int l = 0; l < levels; ++l) {
    low[l] = Twice(s.low[l]);
    width[l] = Twice(s.width[l]);
    delta[l] = zero;
  }
  // Counts the texels left unchanged, the opposite of Preview's count: equal lanes compare as -1,
  // so subtracting adds one.
  __m256i same = zero;
  for (int32_t g = 0; g < groups; ++g, px += 32) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(px));
    // Unpacking and packing stay within each half, so the texels come back in their places.
    __m256i lo = _mm256_unpacklo_epi8(p, zero), hi = _mm256_unpackhi_epi8(p, zero);
    lo = _mm256_add_epi16(_mm256_mullo_epi16(lo, keep), add);
    hi = _mm256_add_epi16(_mm256_mullo_epi16(hi, keep), add);
    lo = _mm256_srli_epi16(_mm256_mulhi_epu16(lo, magic), 7);  // Div255
    hi = _mm256_srli_epi16(_mm256_mulhi_epu16(hi, magic), 7);
    const __m256i o = _mm256_packus_epi16(lo, hi);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(px), o);
    same = _mm256_sub_epi32(same, _mm256_cmpeq_epi32(p, o));
    for (int l = 0; l < levels; ++l) delta[l] = _mm256_add_epi32(delta[l], _mm256_sub_epi32(Within8(o, low[l], width[l]), Within8(p, low[l], width[l])));
  }
  // Adds to what the caller already holds, so delta_out must be initialised.
  for (int l = 0; l < levels; ++l) delta_out[l] += Sum8(delta[l]);
  return Sum8(same);
}
#endif

// Null means there is no bulk routine to use. Counts above two share the version that reads
// s.levels when it runs.
BulkFn MixBulk(int levels) {
#ifdef KEL_SPAN_AVX2
  if (!HasAvx2()) return nullptr;
  switch (levels) {
    case 0:
      return &MixBulk8<0>;
    case 1:
      return &MixBulk8<1>;
    case 2:
      return &MixBulk8<2>;
    default:
      return &MixBulk8<-1>;
  }
#else
  (void)levels;
  return nullptr;
#endif
}

}  // namespace

SpanPainter::SpanPainter(const UniformBlend& blend, const uint8_t reference[4], const int32_t* levels,
                         int level_count) {
  bool lift = false;
  for (int c = 0; c < 4; ++c) lift = lift || blend.lift[c] != 0;
  _kind = blend.Solid() ? kSolid : lift ? kLift : kMix;
  // One texel's worth of each constant, repeated over four texels.
  uint16_t keep[4], add[4];
  uint8_t lift_bytes[4], room[4], solid[4];
  for (int c = 0; c < 4; ++c) {
    keep[c] = static_cast<uint16_t>(255 - blend.weight[c]);
    // The 127 makes the division by 255 round to nearest: value 200, target 50, weight 100 give
    // 200 * 155 + 5127 = 36127, hence 141. With bytes throughout, the sum peaks at 65152 and fits
    // 16 bits.
    add[c] = static_cast<uint16_t>(blend.target[c] * blend.weight[c] + 127);
    lift_bytes[c] = static_cast<uint8_t>(blend.lift[c]);
    // The highest value that can take the lift without passing 255: 195 for a lift of 60.
    room[c] = static_cast<uint8_t>(255 - blend.lift[c]);
    solid[c] = static_cast<uint8_t>(blend.target[c]);
  }
  const auto words = [](const uint16_t t[4]) {
    uint16_t w[8];
    for (int i = 0; i < 8; ++i) w[i] = t[i % 4];
    return Load<u16x8>(w);
  };
  const auto bytes = [](const uint8_t t[4]) {
    uint32_t texel;
    std::memcpy(&texel, t, 4);
    const u32x4 v = {texel, texel, texel, texel};
    return reinterpret_cast<u8x16>(v);
  };
  _s.k = Consts{words(keep), words(add), bytes(lift_bytes), bytes(room), bytes(solid)};
  _s.levels = std::clamp(level_count, 0, kMaxLevels);
  for (int l = 0; l < _s.levels; ++l) {
    LevelRange(reference, levels[l], _s.low[l], _s.width[l]);
    // A solid blend leaves the same colour everywhere, so its place in each level is worked out
    // just once.
    _s.solid_within[l] = Within(_s.k.solid, _s.low[l], _s.width[l]);
  }
  // Must follow the setting of _s.levels, which picks the routine.
  if (_kind == kMix) _s.bulk = MixBulk(_s.levels);
}

namespace {

template <int kKind>
int32_t PreviewAs(const Consts& k, const uint8_t* px, int32_t n) {
  i32x4 changed = {};
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const u8x16 p = Load<u8x16>(px + 4 * i);
    changed -= ChangedLanes(p, Blend4<kKind>(p, k));
  }
  if (i < n) {
    const u8x16 p = LoadPart(px + 4 * i, n - i);
    // The mask keeps lanes past the run out of the count: for n = 6, the second group counts two.
    changed -= ChangedLanes(p, Blend4<kKind>(p, k)) & HeadLanes(n - i);
  }
  return Sum(changed);
}

}  // namespace

int32_t SpanPainter::Preview(const uint8_t* px, int32_t n) const {
  switch (_kind) {
    case kSolid:
      return PreviewAs<kSolid>(_s.k, px, n);
    case kLift:
      return PreviewAs<kLift>(_s.k, px, n);
    default:
      return PreviewAs<kMix>(_s.k, px, n);
  }
}

}  // namespace kel::paint
