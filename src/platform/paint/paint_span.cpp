#include "platform/paint/paint_span.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kel::paint {

namespace {

static_assert(std::endian::native == std::endian::little, "texels are read as little-endian words");

using u8x16 = uint8_t __attribute__((vector_size(16)));
using u16x8 = uint16_t __attribute__((vector_size(16)));
using u32x4 = uint32_t __attribute__((vector_size(16)));
using i32x4 = int32_t __attribute__((vector_size(16)));
using u64x2 = uint64_t __attribute__((vector_size(16)));

template <class V, class T>
V Load(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}

// `valid` texels (1..4) from px; the missing ones read as zero.
inline u8x16 LoadTexels(const uint8_t* px, int32_t valid) {
  if (valid >= 4) return Load<u8x16>(px);
  uint32_t t[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < 3; ++i) {
    if (i < valid) std::memcpy(&t[i], px + 4 * i, 4);
  }
  return Load<u8x16>(t);
}

inline void StoreTexels(uint8_t* px, const u8x16& v, int32_t valid) {
  if (valid >= 4) {
    std::memcpy(px, &v, 16);
    return;
  }
  const u32x4 w = reinterpret_cast<u32x4>(v);
  for (int32_t i = 0; i < 3; ++i) {
    if (i < valid) {
      const uint32_t t = w[i];
      std::memcpy(px + 4 * i, &t, 4);
    }
  }
}

i32x4 ValidLanes(int32_t valid) {
  const i32x4 lane = {0, 1, 2, 3};
  return lane < valid;
}

u8x16 Min(u8x16 a, u8x16 b) { return a < b ? a : b; }

// Per texel, -1 when every channel v lies within [low, low + width] (v - low wraps for v < low).
inline i32x4 Within(u8x16 v, u8x16 low, u8x16 width) {
  const u8x16 x = v - low;
  const u8x16 in = reinterpret_cast<u8x16>(Min(x, width) == x);
  return reinterpret_cast<i32x4>(in) == -1;
}

bool Any(i32x4 mask) {
  const u64x2 m = reinterpret_cast<u64x2>(mask);
  return (m[0] | m[1]) != 0;
}

}  // namespace

SpanPainter::SpanPainter(const UniformBlend& blend, const uint8_t reference[4], const int32_t* levels,
                         int level_count)
    : _levels(std::clamp(level_count, 0, kMaxLevels)) {
  bool lift = false;
  for (int c = 0; c < 4; ++c) lift = lift || blend.lift[c] != 0;
  _kind = blend.Solid() ? Kind::solid : lift ? Kind::lift : Kind::mix;
  for (int i = 0; i < 16; ++i) {
    const int c = i % 4;
    if (i < 8) {
      _keep[i] = static_cast<uint16_t>(255 - blend.weight[c]);
      _add[i] = static_cast<uint16_t>(blend.target[c] * blend.weight[c] + 127);
    }
    _lift[i] = static_cast<uint8_t>(blend.lift[c]);
    _room[i] = static_cast<uint8_t>(255 - blend.lift[c]);
    _solid[i] = static_cast<uint8_t>(blend.target[c]);
  }
  for (int l = 0; l < _levels; ++l) {
    const int32_t level = std::clamp(levels[l], 0, 255);
    for (int i = 0; i < 16; ++i) {
      const int32_t lo = std::max(0, reference[i % 4] - level), hi = std::min(255, reference[i % 4] + level);
      _low[l][i] = static_cast<uint8_t>(lo);
      _width[l][i] = static_cast<uint8_t>(hi - lo);
    }
  }
}

namespace {

// The blend of four texels; lifts only add (saturating), mixes only mix (Mix() as integers:
// x / 255 == (x + 1 + (x >> 8)) >> 8 for every x below 65535, and x stays below 65153).
struct Consts {
  u16x8 keep, add;
  u8x16 lift, room, solid;
};

template <int kKind>
inline u8x16 Blend4(u8x16 p, const Consts& k) {
  if constexpr (kKind == 0) {
    return k.solid;
  } else if constexpr (kKind == 2) {
    return Min(p, k.room) + k.lift;
  } else {
    const u8x16 zero = {};
    u16x8 lo = reinterpret_cast<u16x8>(
        __builtin_shufflevector(p, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
    u16x8 hi = reinterpret_cast<u16x8>(
        __builtin_shufflevector(p, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
    lo = lo * k.keep + k.add;
    hi = hi * k.keep + k.add;
    lo = (lo + 1 + (lo >> 8)) >> 8;
    hi = (hi + 1 + (hi >> 8)) >> 8;
    return __builtin_shufflevector(reinterpret_cast<u8x16>(lo), reinterpret_cast<u8x16>(hi), 0, 2, 4, 6, 8, 10, 12,
                                   14, 16, 18, 20, 22, 24, 26, 28, 30);
  }
}

inline i32x4 ChangedLanes(u8x16 before, u8x16 after) {
  return reinterpret_cast<i32x4>(reinterpret_cast<u32x4>(before) != reinterpret_cast<u32x4>(after));
}

}  // namespace

template <SpanPainter::Kind kKind, int kLevels>
bool SpanPainter::PaintAs(uint8_t* px, int32_t n, SpanTally& tally, int32_t& first, int32_t& last) const {
  constexpr int kK = static_cast<int>(kKind);
  const int levels = kLevels >= 0 ? kLevels : _levels;
  const Consts k{Load<u16x8>(_keep), Load<u16x8>(_add), Load<u8x16>(_lift), Load<u8x16>(_room),
                 Load<u8x16>(_solid)};
  // The first and the last changed texel: texels outside them change nothing and count nothing.
  first = -1;
  for (int32_t i = 0; i < n && first < 0; i += 4) {
    const int32_t valid = std::min(4, n - i);
    const u8x16 p = LoadTexels(px + 4 * i, valid);
    const i32x4 ch = ChangedLanes(p, Blend4<kK>(p, k)) & ValidLanes(valid);
    if (!Any(ch)) continue;
    for (int lane = 0; lane < 4 && first < 0; ++lane) first = ch[lane] ? i + lane : -1;
  }
  if (first < 0) return false;
  int32_t found = -1;
  for (int32_t stop = n; stop > first && found < 0; stop -= 4) {
    const int32_t start = std::max(first, stop - 4);
    const u8x16 p = LoadTexels(px + 4 * start, stop - start);
    const i32x4 ch = ChangedLanes(p, Blend4<kK>(p, k)) & ValidLanes(stop - start);
    for (int lane = 3; lane >= 0 && found < 0; --lane) found = ch[lane] ? start + lane : -1;
  }
  last = found;

  // Counting: a texel is at or below a level when every channel lies within [low, low + width].
  u8x16 low[kMaxLevels], width[kMaxLevels];
  i32x4 delta[kMaxLevels];
  for (int l = 0; l < levels; ++l) {
    low[l] = Load<u8x16>(_low[l]);
    width[l] = Load<u8x16>(_width[l]);
    delta[l] = i32x4{};
  }
  i32x4 same = {};
  const auto step = [&](uint8_t* at, int32_t valid) {
    const u8x16 p = LoadTexels(at, valid);
    const u8x16 o = Blend4<kK>(p, k);
    const i32x4 lanes = ValidLanes(valid);
    same -= ~ChangedLanes(p, o) & lanes;
    StoreTexels(at, o, valid);
    for (int l = 0; l < levels; ++l) {
      // Masks are -1 when at or below: (-below after) - (-below before) = above after - above before.
      delta[l] += (Within(o, low[l], width[l]) - Within(p, low[l], width[l])) & lanes;
    }
  };
  const int32_t end = last + 1;
  int32_t i = first;
  for (; i + 8 <= end; i += 8) {
    step(px + 4 * i, 4);
    step(px + 4 * i + 16, 4);
  }
  for (; i < end; i += 4) step(px + 4 * i, std::min(4, end - i));

  tally.changed += end - first - (same[0] + same[1] + same[2] + same[3]);
  for (int l = 0; l < levels; ++l) tally.delta[l] += delta[l][0] + delta[l][1] + delta[l][2] + delta[l][3];
  return true;
}

template <SpanPainter::Kind kKind>
int32_t SpanPainter::PreviewAs(const uint8_t* px, int32_t n) const {
  constexpr int kK = static_cast<int>(kKind);
  const Consts k{Load<u16x8>(_keep), Load<u16x8>(_add), Load<u8x16>(_lift), Load<u8x16>(_room),
                 Load<u8x16>(_solid)};
  i32x4 changed = {};
  for (int32_t i = 0; i < n; i += 4) {
    const int32_t valid = std::min(4, n - i);
    const u8x16 p = LoadTexels(px + 4 * i, valid);
    changed -= ChangedLanes(p, Blend4<kK>(p, k)) & ValidLanes(valid);
  }
  return changed[0] + changed[1] + changed[2] + changed[3];
}

template <SpanPainter::Kind kKind>
bool SpanPainter::PaintWithLevels(uint8_t* px, int32_t n, SpanTally& tally, int32_t& first, int32_t& last) const {
  switch (_levels) {
    case 0:
      return PaintAs<kKind, 0>(px, n, tally, first, last);
    case 1:
      return PaintAs<kKind, 1>(px, n, tally, first, last);
    case 2:
      return PaintAs<kKind, 2>(px, n, tally, first, last);
    default:
      return PaintAs<kKind, -1>(px, n, tally, first, last);
  }
}

bool SpanPainter::Paint(uint8_t* px, int32_t n, SpanTally& tally, int32_t& first, int32_t& last) const {
  if (n <= 0) return false;
  switch (_kind) {
    case Kind::solid:
      return PaintWithLevels<Kind::solid>(px, n, tally, first, last);
    case Kind::lift:
      return PaintWithLevels<Kind::lift>(px, n, tally, first, last);
    case Kind::mix:
      break;
  }
  return PaintWithLevels<Kind::mix>(px, n, tally, first, last);
}

int32_t SpanPainter::Preview(const uint8_t* px, int32_t n) const {
  switch (_kind) {
    case Kind::solid:
      return PreviewAs<Kind::solid>(px, n);
    case Kind::lift:
      return PreviewAs<Kind::lift>(px, n);
    case Kind::mix:
      break;
  }
  return PreviewAs<Kind::mix>(px, n);
}

}  // namespace kel::paint
