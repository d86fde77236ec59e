#pragma once
// Painting one run of neighbouring texels at one strength, four texels at a time: the blend, the
// count of changed texels and every counter's change, with the same integer arithmetic as
// Blender::ApplyUniform texel by texel, so a run painted here and texel by texel gives equal bytes.
//
// A stamp paints a hundred or so short runs, one a row; the painter for its blend and counter
// levels is chosen once (Specialised) and inlined into the caller's row loop, so a run costs its
// texels and a few instructions more.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/paint/paint_blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>  // the browser build's vectors (wasm SIMD128)
#endif

namespace kel::paint {

/// What painting some runs changed, summed over the runs.
struct SpanTally {
  static constexpr int kMaxLevels = 8;
  int32_t changed = 0;
  /// Per level: texels now above the level minus texels above it before.
  int32_t delta[kMaxLevels] = {};
};

namespace span {

static_assert(std::endian::native == std::endian::little, "texels are read as little-endian words");

using u8x16 = uint8_t __attribute__((vector_size(16)));
using u16x8 = uint16_t __attribute__((vector_size(16)));
using u32x4 = uint32_t __attribute__((vector_size(16)));
using i32x4 = int32_t __attribute__((vector_size(16)));
using u64x2 = uint64_t __attribute__((vector_size(16)));

enum Kind { kSolid = 0, kMix = 1, kLift = 2 };

template <class V, class T>
inline V Load(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}
inline void Store(uint8_t* p, const u8x16& v) { std::memcpy(p, &v, 16); }

// `valid` texels (1..3) from px; the missing ones read as zero.
inline u8x16 LoadPart(const uint8_t* px, int32_t valid) {
  uint32_t t[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < 3; ++i) {
    if (i < valid) std::memcpy(&t[i], px + 4 * i, 4);
  }
  return Load<u8x16>(t);
}
inline void StorePart(uint8_t* px, const u8x16& v, int32_t valid) {
  const u32x4 w = reinterpret_cast<u32x4>(v);
  for (int32_t i = 0; i < 3; ++i) {
    if (i < valid) {
      const uint32_t t = w[i];
      std::memcpy(px + 4 * i, &t, 4);
    }
  }
}

// -1 in the lanes below `valid`, or, for Tail, in the last `valid` lanes.
inline i32x4 HeadLanes(int32_t valid) { return i32x4{0, 1, 2, 3} < valid; }
inline i32x4 TailLanes(int32_t valid) { return i32x4{3, 2, 1, 0} < valid; }

inline u8x16 Min(u8x16 a, u8x16 b) { return a < b ? a : b; }

// Per texel, -1 when every channel v lies within [low, low + width] (v - low wraps for v < low).
inline i32x4 Within(u8x16 v, u8x16 low, u8x16 width) {
  const u8x16 x = v - low;
  const u8x16 in = reinterpret_cast<u8x16>(Min(x, width) == x);
  return reinterpret_cast<i32x4>(in) == -1;
}

inline bool Any(i32x4 mask) {
  const u64x2 m = reinterpret_cast<u64x2>(mask);
  return (m[0] | m[1]) != 0;
}
inline int32_t Sum(i32x4 v) { return v[0] + v[1] + v[2] + v[3]; }

inline i32x4 ChangedLanes(u8x16 before, u8x16 after) {
  return reinterpret_cast<i32x4>(reinterpret_cast<u32x4>(before) != reinterpret_cast<u32x4>(after));
}

// x / 255 lane by lane, exactly for every x: (x * 0x8081) >> 23 errs by x * 127 / 2^23 / 255 at
// most, less than 1 / 255 for x below 66052, so never past the next multiple. One high multiply
// and a shift where SSE2 has them; elsewhere (wasm SIMD128, ARM's NEON) two shifts and two adds,
// exact for every x up to 65279 (a blend makes at most 255 * 255 + 127).
inline u16x8 Div255(u16x8 x) {
#if defined(__SSE2__)
  const __m128i q = _mm_mulhi_epu16(reinterpret_cast<__m128i>(x), _mm_set1_epi16(static_cast<int16_t>(0x8081)));
  return reinterpret_cast<u16x8>(q) >> 7;
#else
  return (x + 1 + (x >> 8)) >> 8;
#endif
}

// A counter level's test as Within() takes it, for four texels: a texel is at or below `level`
// (clamped to 0..255) when each channel lies in [low, low + width] around `reference`.
inline void LevelRange(const uint8_t reference[4], int32_t level, u8x16& low, u8x16& width) {
  level = std::clamp(level, 0, 255);
  for (int i = 0; i < 16; ++i) {
    const int32_t lo = std::max(0, reference[i % 4] - level), hi = std::min(255, reference[i % 4] + level);
    low[i] = static_cast<uint8_t>(lo);
    width[i] = static_cast<uint8_t>(hi - lo);
  }
}

/// Whether painting may use AVX2: this machine has it (asked once) and it is allowed.
bool HasAvx2();
/// Allows or forbids AVX2 from here on (allowed at start), so tests can paint as a machine without
/// it does. Painters choose their way when they are made.
void AllowAvx2(bool allowed);

// The blend's constants, per channel repeated over four texels. Lifts only add (saturating),
// mixes only mix (Mix() as integers, x = v * keep + add staying below 65153, then Div255).
struct Consts {
  u16x8 keep;   // 255 - weight
  u16x8 add;    // target * weight + 127
  u8x16 lift;
  u8x16 room;   // 255 - lift
  u8x16 solid;  // the colour of a solid blend
};

template <int kKind>
inline u8x16 Blend4(u8x16 p, const Consts& k) {
  if constexpr (kKind == kSolid) {
    return k.solid;
  } else if constexpr (kKind == kLift) {
    return Min(p, k.room) + k.lift;
  } else {
    const u8x16 zero = {};
    u16x8 lo = reinterpret_cast<u16x8>(
        __builtin_shufflevector(p, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
    u16x8 hi = reinterpret_cast<u16x8>(
        __builtin_shufflevector(p, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
    lo = Div255(lo * k.keep + k.add);
    hi = Div255(hi * k.keep + k.add);
    return __builtin_shufflevector(reinterpret_cast<u8x16>(lo), reinterpret_cast<u8x16>(hi), 0, 2, 4, 6, 8, 10, 12,
                                   14, 16, 18, 20, 22, 24, 26, 28, 30);
  }
}

struct Setup;
// Mixes `groups` groups of eight texels from px on (a mix blend), adding each level's change
// to delta[level]; returns how many texels stayed the same.
using BulkFn = int32_t (*)(const Setup& s, uint8_t* px, int32_t groups, int32_t* delta);

// Everything a run needs, set up once per stamp.
struct Setup {
  static constexpr int kMaxLevels = SpanTally::kMaxLevels;
  Consts k;
  // For a mix on a machine with AVX2: the runs' bulk, eight texels a step (else null).
  BulkFn bulk = nullptr;
  int levels = 0;
  // Per level: a texel is at or below it when each channel lies in [low, low + width].
  u8x16 low[kMaxLevels];
  u8x16 width[kMaxLevels];
  // Per level, for a solid blend: Within() of the solid colour, the same for every texel.
  i32x4 solid_within[kMaxLevels];
};

// Bit i set when lane i of the mask is set (each lane is 0 or -1).
inline uint32_t LaneBits(i32x4 mask) {
#if defined(__SSE__)
  using f32x4 = float __attribute__((vector_size(16)));
  return static_cast<uint32_t>(__builtin_ia32_movmskps(reinterpret_cast<f32x4>(mask)));
#elif defined(__wasm_simd128__)
  return static_cast<uint32_t>(wasm_i32x4_bitmask(reinterpret_cast<v128_t>(mask)));
#else
  i32x4 v = mask & i32x4{1, 2, 4, 8};
  v |= __builtin_shufflevector(v, v, 2, 3, 0, 1);
  v |= __builtin_shufflevector(v, v, 1, 0, 3, 2);
  return static_cast<uint32_t>(v[0]);
#endif
}

// Four texels from px[i, i + 4) where the run px[0, n) has them, else the texels left in it
// (the missing ones read as zero), with the lanes that hold run texels.
inline u8x16 LoadGroup(const uint8_t* px, int32_t i, int32_t n, i32x4& lanes) {
  if (i + 4 <= n) {
    lanes = i32x4{-1, -1, -1, -1};
    return Load<u8x16>(px + 4 * i);
  }
  lanes = HeadLanes(n - i);
  return LoadPart(px + 4 * i, n - i);
}

// The first changed texel of px[0, head), or -1; px[0, n) is the whole run (n >= head).
template <int kKind>
int32_t FirstChanged(const Consts& k, const uint8_t* px, int32_t head, int32_t n) {
  for (int32_t i = 0; i < head; i += 4) {
    i32x4 lanes;
    const u8x16 p = LoadGroup(px, i, n, lanes);
    const uint32_t bits = LaneBits(ChangedLanes(p, Blend4<kKind>(p, k)) & lanes & HeadLanes(head - i));
    if (bits != 0) return i + std::countr_zero(bits);
  }
  return -1;
}

// The last changed texel of px[from, n), or -1.
template <int kKind>
int32_t LastChanged(const Consts& k, const uint8_t* px, int32_t from, int32_t n) {
  for (int32_t stop = n; stop > from; stop -= 4) {
    // The group of four ending at stop where the run has it, else the run's first four texels.
    const int32_t start = std::max(0, stop - 4);
    i32x4 lanes;
    const u8x16 p = LoadGroup(px, start, n, lanes);
    const i32x4 wanted = lanes & (i32x4{0, 1, 2, 3} >= from - start) & (i32x4{0, 1, 2, 3} < stop - start);
    const uint32_t bits = LaneBits(ChangedLanes(p, Blend4<kKind>(p, k)) & wanted);
    if (bits != 0) return start + 31 - std::countl_zero(bits);
  }
  return -1;
}

/// A run painter for one blend kind and a fixed number of levels (-1: any, read from the setup).
template <int kKind, int kLevels>
class Run {
 public:
  explicit Run(const Setup& s) : _s(s) {}

  /// Paints texels px[0, n) (RGBA8), which are texels x .. x + n - 1 of their row, and adds to
  /// the tally. Widens [x0, x1] (empty while x0 > x1) to take in every texel that changed; true
  /// when some texel changed. Texels the blend leaves as they are are written back unchanged.
  [[gnu::always_inline]] bool operator()(uint8_t* px, int32_t n, int32_t x, SpanTally& tally, int32_t& x0,
                                         int32_t& x1) const {
    if (n <= 0) return false;
    // Constants in locals: texel writes could alias anything the painter points to.
    const Consts k = _s.k;
    // Only texels left of x0 or right of x1 can widen it; they are looked at before they are
    // painted, from each end up to the first that changes. Mostly that is a texel or two.
    if (const int32_t head = std::clamp(x0 - x, 0, n); head > 0) {
      if (const int32_t f = FirstChanged<kKind>(k, px, head, n); f >= 0) x0 = x + f;
    }
    if (const int32_t from = std::clamp(x1 + 1 - x, 0, n); from < n) {
      if (const int32_t l = LastChanged<kKind>(k, px, from, n); l >= 0) x1 = x + l;
    }

    const int levels = kLevels >= 0 ? kLevels : _s.levels;
    u8x16 low[Setup::kMaxLevels], width[Setup::kMaxLevels];
    i32x4 solid_within[Setup::kMaxLevels], delta[Setup::kMaxLevels];
    for (int l = 0; l < levels; ++l) {
      low[l] = _s.low[l];
      width[l] = _s.width[l];
      solid_within[l] = _s.solid_within[l];
      delta[l] = i32x4{};
    }
    i32x4 same = {};
    // Four texels; `lanes` are those of this run not yet painted.
    const auto step = [&](u8x16 p, i32x4 lanes) {
      const u8x16 o = Blend4<kKind>(p, k);
      const i32x4 ch = ChangedLanes(p, o);
      same -= ~ch & lanes;
      for (int l = 0; l < levels; ++l) {
        // Masks are -1 when at or below: (-below after) - (-below before) = above after - above before.
        // A solid blend's "after" is the same for every texel and is added once a run, below.
        if constexpr (kKind == kSolid) {
          delta[l] -= Within(p, low[l], width[l]) & lanes;
        } else {
          delta[l] += (Within(o, low[l], width[l]) - Within(p, low[l], width[l])) & lanes;
        }
      }
      return o;
    };
    const i32x4 all = {-1, -1, -1, -1};
    uint8_t* const stop = px + 4 * n;
    uint8_t* at = px;
    int32_t bulk_same = 0;
    int32_t bulk_delta[Setup::kMaxLevels] = {};
    if (kKind == kMix && _s.bulk && n >= 16) {
      const int32_t groups = n / 8;
      bulk_same = _s.bulk(_s, at, groups, bulk_delta);
      at += 32 * groups;
    }
    if (n >= 4) {
      for (; at + 32 <= stop; at += 32) {
        const u8x16 p0 = Load<u8x16>(at), p1 = Load<u8x16>(at + 16);
        Store(at, step(p0, all));
        Store(at + 16, step(p1, all));
      }
      if (at + 16 <= stop) {
        Store(at, step(Load<u8x16>(at), all));
        at += 16;
      }
      if (at < stop) {
        // The last few: the four texels ending the run, of which the first are already painted
        // (the blend leaves them be: only the new lanes take it).
        const int32_t rest = static_cast<int32_t>(stop - at) / 4;
        uint8_t* back = stop - 16;
        const u8x16 p = Load<u8x16>(back);
        const i32x4 lanes = TailLanes(rest);
        const u8x16 o = step(p, lanes);
        const u8x16 mask = reinterpret_cast<u8x16>(lanes);
        Store(back, (o & mask) | (p & ~mask));
      }
    } else {
      const u8x16 p = LoadPart(at, n);
      StorePart(at, step(p, HeadLanes(n)), n);
    }
    const int32_t changed = n - Sum(same) - bulk_same;
    tally.changed += changed;
    for (int l = 0; l < levels; ++l) {
      tally.delta[l] += Sum(delta[l]) + bulk_delta[l] + (kKind == kSolid ? n * solid_within[l][0] : 0);
    }
    return changed > 0;
  }

 private:
  const Setup& _s;
};

}  // namespace span

class SpanPainter {
 public:
  static constexpr int kMaxLevels = SpanTally::kMaxLevels;

  /// `levels` are the counters' thresholds (at most kMaxLevels): a texel counts at a level when a
  /// channel differs from `reference` by more than it.
  SpanPainter(const UniformBlend& blend, const uint8_t reference[4], const int32_t* levels, int level_count);

  /// Paints texels px[0, n) (RGBA8). Adds to the tally and returns the first and last changed
  /// texel in [first, last] (false, changing nothing, when none changes).
  bool Paint(uint8_t* px, int32_t n, SpanTally& tally, int32_t& first, int32_t& last) const {
    bool painted = false;
    int32_t x0 = n, x1 = -1;
    Specialised([&](const auto& run) { painted = run(px, n, 0, tally, x0, x1); });
    if (painted) {
      first = x0;
      last = x1;
    }
    return painted;
  }
  /// How many of texels px[0, n) the blend would change.
  int32_t Preview(const uint8_t* px, int32_t n) const;

  /// Calls fn(run) once, with run(px, n, x, tally, x0, x1) (span::Run) painting runs as Paint()
  /// does, made for this blend and level count: many runs painted through it pay for the choice
  /// once, and a caller that keeps only the changed texels' extent looks at few texels twice.
  template <class Fn>
  void Specialised(Fn&& fn) const {
    switch (_kind) {
      case span::kSolid:
        return WithLevels<span::kSolid>(fn);
      case span::kLift:
        return WithLevels<span::kLift>(fn);
      default:
        return WithLevels<span::kMix>(fn);
    }
  }

 private:
  template <int kKind, class Fn>
  void WithLevels(Fn& fn) const {
    switch (_s.levels) {
      case 0:
        return fn(span::Run<kKind, 0>(_s));
      case 1:
        return fn(span::Run<kKind, 1>(_s));
      case 2:
        return fn(span::Run<kKind, 2>(_s));
      default:
        return fn(span::Run<kKind, -1>(_s));
    }
  }

  span::Kind _kind;
  span::Setup _s;
};

}  // namespace kel::paint
