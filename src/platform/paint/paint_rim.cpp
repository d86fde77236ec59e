#include "platform/paint/paint_rim.h"

#include <algorithm>
#include <cstring>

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

// x / 255 for 0 <= x < 65535, lane by lane.
inline u16x8 Div255(u16x8 x) { return (x + 1 + (x >> 8)) >> 8; }
inline i32x4 Div255(i32x4 x) { return (x + 1 + (x >> 8)) >> 8; }

// Each of the four 32-bit lanes repeated over the four channels of its texel, for texels 0-1 and 2-3.
inline u16x8 SpreadLow(i32x4 v) {
  const u16x8 w = reinterpret_cast<u16x8>(v);
  return __builtin_shufflevector(w, w, 0, 0, 0, 0, 2, 2, 2, 2);
}
inline u16x8 SpreadHigh(i32x4 v) {
  const u16x8 w = reinterpret_cast<u16x8>(v);
  return __builtin_shufflevector(w, w, 4, 4, 4, 4, 6, 6, 6, 6);
}

inline u16x8 Widen(u8x16 p, bool high) {
  const u8x16 zero = {};
  return high ? reinterpret_cast<u16x8>(__builtin_shufflevector(p, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29,
                                                                14, 30, 15, 31))
              : reinterpret_cast<u16x8>(
                    __builtin_shufflevector(p, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}

}  // namespace

RimPainter::RimPainter(const Blender& blender, float r2, const glm::mat3& linear, const Vec3& center,
                       const uint8_t reference[4], const int32_t* levels, int level_count,
                       const uint8_t* pixels_end, const Vec3* points_end)
    : _pixels_end(pixels_end),
      _points_end(points_end),
      _r2(r2),
      _strength(blender.StrengthScale()),
      _hardness(blender.Hardness()),
      _inv_radius(blender.InvRadius()),
      _alpha(blender.Source(3)),
      _mode(blender.Mode()) {
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) _m[c * 3 + r] = linear[c][r];
    _center[c] = center[c];
  }
  uint16_t target[8], lift[8];
  for (int i = 0; i < 8; ++i) {
    const int c = i % 4;
    const int32_t src = blender.Source(c);
    target[i] = static_cast<uint16_t>(_mode == PaintBlend::normal ? (c < 3 ? src : 255) : _mode == PaintBlend::replace ? src : 0);
    lift[i] = static_cast<uint16_t>(_mode == PaintBlend::add && c < 3 ? src : 0);
  }
  std::memcpy(&_target, target, sizeof target);
  std::memcpy(&_lift_source, lift, sizeof lift);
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
}

i32x4 RimPainter::Strengths(f32x4 d2, i32x4 lanes) const {
  // Blender::Apply: Strength(Falloff(sqrt(d2) * inv_radius, hardness)), hardness below 1.
  const f32x4 one = f32x4{} + 1.0f;
  const f32x4 t = Sqrt(d2) * _inv_radius;
  f32x4 s = (t - _hardness) / (1.0f - _hardness);
  s = s < one ? s : one;  // std::min(1.0f, s)
  f32x4 falloff = one - s * s * (3.0f - 2.0f * s);
  falloff = t <= _hardness ? one : falloff;
  const i32x4 k = __builtin_convertvector(_strength * falloff * 255.0f + 0.5f, i32x4);
  const i32x4 reached = d2 <= _r2;
  return k & reached & lanes & (k > 0);
}

bool RimPainter::Paint(uint8_t* px, const Vec3* points, int32_t n, int32_t x, bool preview, SpanTally& tally,
                       int32_t& x0, int32_t& x1) const {
  constexpr int32_t kChunk = 64;  // texels whose strengths are found before any is painted
  const f32x4 m00 = f32x4{} + _m[0], m01 = f32x4{} + _m[1], m02 = f32x4{} + _m[2];
  const f32x4 m10 = f32x4{} + _m[3], m11 = f32x4{} + _m[4], m12 = f32x4{} + _m[5];
  const f32x4 m20 = f32x4{} + _m[6], m21 = f32x4{} + _m[7], m22 = f32x4{} + _m[8];
  i32x4 delta[kMaxLevels];
  for (int l = 0; l < _levels; ++l) delta[l] = i32x4{};
  i32x4 changed = {};
  int32_t lo = x0, hi = x1;
  for (int32_t chunk = 0; chunk < n; chunk += kChunk) {
    const int32_t count = std::min(kChunk, n - chunk);
    // First every strength: the points' loads do not wait on painting.
    i32x4 strengths[kChunk / 4];
    bool any = false;
    for (int32_t g = 0; g < count; g += 4) {
      const int32_t i = chunk + g;
      const int32_t valid = std::min(4, n - i);
      // Distance2: d = linear * (p - center), then dot(d, d), in glm's order. Four points are
      // three vectors (x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3), read whole where the array has them.
      f32x4 q0, q1, q2;
      if (points + i + 4 <= _points_end) {
        const float* f = &points[i].x;
        q0 = Load<f32x4>(f);
        q1 = Load<f32x4>(f + 4);
        q2 = Load<f32x4>(f + 8);
      } else {
        float part[12] = {};
        std::memcpy(part, points + i, sizeof(Vec3) * static_cast<size_t>(valid));
        q0 = Load<f32x4>(part);
        q1 = Load<f32x4>(part + 4);
        q2 = Load<f32x4>(part + 8);
      }
      const f32x4 xs = __builtin_shufflevector(__builtin_shufflevector(q0, q1, 0, 3, 6, 0), q2, 0, 1, 2, 5);
      const f32x4 ys = __builtin_shufflevector(__builtin_shufflevector(q0, q1, 1, 4, 7, 0), q2, 0, 1, 2, 6);
      const f32x4 zs = __builtin_shufflevector(__builtin_shufflevector(q0, q1, 2, 5, 0, 0), q2, 0, 1, 4, 7);
      const f32x4 vx = xs - _center[0], vy = ys - _center[1], vz = zs - _center[2];
      const f32x4 dx = m00 * vx + m10 * vy + m20 * vz;
      const f32x4 dy = m01 * vx + m11 * vy + m21 * vz;
      const f32x4 dz = m02 * vx + m12 * vy + m22 * vz;
      const f32x4 d2 = dx * dx + dy * dy + dz * dz;
      strengths[g / 4] = Strengths(d2, HeadLanes(valid));
      any = any || Any(strengths[g / 4]);
    }
    if (!any) continue;

    for (int32_t g = 0; g < count; g += 4) {
      const int32_t i = chunk + g;
      const int32_t valid = std::min(4, n - i);
      const i32x4 lanes = HeadLanes(valid);
      const i32x4 k = strengths[g / 4];
      // The blend at each texel's strength, in Blender's form: min(255, Mix(v, target, weight) + lift).
      const i32x4 ka = Div255(k * _alpha + 127);
      const i32x4 weight = _mode == PaintBlend::replace ? k : _mode == PaintBlend::normal ? ka : i32x4{};
      uint8_t* at = px + 4 * i;
      const bool whole = valid == 4 || at + 16 <= _pixels_end;
      const u8x16 p = whole ? Load<u8x16>(at) : LoadPart(at, valid);
      u16x8 half[2];
      for (int h = 0; h < 2; ++h) {
        const u16x8 w = h ? SpreadHigh(weight) : SpreadLow(weight);
        const u16x8 a = h ? SpreadHigh(ka) : SpreadLow(ka);
        const u16x8 mixed = Div255(Widen(p, h) * (255 - w) + _target * w + 127);
        const u16x8 sum = mixed + Div255(_lift_source * a + 127);
        half[h] = sum < 255 ? sum : u16x8{} + 255;
      }
      const u8x16 o = __builtin_shufflevector(reinterpret_cast<u8x16>(half[0]), reinterpret_cast<u8x16>(half[1]), 0,
                                              2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
      const i32x4 ch = ChangedLanes(p, o) & lanes;
      changed -= ch;
      if (preview) continue;
      if (const uint32_t bits = LaneBits(ch); bits != 0) {
        lo = std::min(lo, x + i + std::countr_zero(bits));
        hi = std::max(hi, x + i + 31 - std::countl_zero(bits));
      }
      for (int l = 0; l < _levels; ++l) delta[l] += (Within(o, _low[l], _width[l]) - Within(p, _low[l], _width[l])) & lanes;
      if (valid == 4) {
        Store(at, o);
      } else if (whole) {
        // Texels past the run are written back as they were.
        const u8x16 mask = reinterpret_cast<u8x16>(lanes);
        Store(at, (o & mask) | (p & ~mask));
      } else {
        StorePart(at, o, valid);
      }
    }
  }
  const int32_t total = Sum(changed);
  tally.changed += total;
  for (int l = 0; l < _levels; ++l) tally.delta[l] += Sum(delta[l]);
  x0 = lo;
  x1 = hi;
  return total > 0 && !preview;
}

}  // namespace kel::paint
