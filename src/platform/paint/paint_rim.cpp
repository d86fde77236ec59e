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
                       const uint8_t* pixels_end, const TexelGrid& grid)
    : _pixels_end(pixels_end),
      _grid(grid),
      _texture_width(grid.Width()),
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
  _weight_is_k = i32x4{} - (_mode == PaintBlend::replace ? 1 : 0);
  _weight_is_ka = i32x4{} - (_mode == PaintBlend::normal ? 1 : 0);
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

bool RimPainter::Paint(uint8_t* row_pixels, int32_t y, int32_t xa, int32_t xb, bool preview, SpanTally& tally,
                       int32_t& x0, int32_t& x1) const {
  switch (_levels) {
    case 0:
      return PaintAs<0>(row_pixels, y, xa, xb, preview, tally, x0, x1);
    case 1:
      return PaintAs<1>(row_pixels, y, xa, xb, preview, tally, x0, x1);
    case 2:
      return PaintAs<2>(row_pixels, y, xa, xb, preview, tally, x0, x1);
    default:
      return PaintAs<-1>(row_pixels, y, xa, xb, preview, tally, x0, x1);
  }
}

template <int kLevels>
bool RimPainter::PaintAs(uint8_t* row_pixels, int32_t y, int32_t xa, int32_t xb, bool preview, SpanTally& tally,
                         int32_t& x0, int32_t& x1) const {
  const int levels = kLevels >= 0 ? kLevels : _levels;
  // Groups of four texels from a multiple of 4 on: their points lie side by side in the grid's
  // bands. Lanes outside [xa, xb) get no strength, so they are written back as they were.
  constexpr int32_t kChunk = 64;  // texels whose strengths are found before any is painted
  const f32x4 m00 = f32x4{} + _m[0], m01 = f32x4{} + _m[1], m02 = f32x4{} + _m[2];
  const f32x4 m10 = f32x4{} + _m[3], m11 = f32x4{} + _m[4], m12 = f32x4{} + _m[5];
  const f32x4 m20 = f32x4{} + _m[6], m21 = f32x4{} + _m[7], m22 = f32x4{} + _m[8];
  const Vec3* const points = _grid.Points();
  const i32x4 lane = {0, 1, 2, 3};
  // Constants in locals: texel writes could alias anything the painter points to.
  const u16x8 target = _target, lift_source = _lift_source;
  const i32x4 weight_is_k = _weight_is_k, weight_is_ka = _weight_is_ka;
  const int32_t alpha = _alpha;
  u8x16 low[kMaxLevels], width[kMaxLevels];
  i32x4 delta[kMaxLevels];
  for (int l = 0; l < levels; ++l) {
    low[l] = _low[l];
    width[l] = _width[l];
    delta[l] = i32x4{};
  }
  i32x4 changed = {};
  int32_t lo = x0, hi = x1;
  for (int32_t chunk = xa & ~3; chunk < xb; chunk += kChunk) {
    const int32_t chunk_end = std::min(xb, chunk + kChunk);
    // First every strength: the points' loads do not wait on painting.
    i32x4 strengths[kChunk / 4];
    bool any = false;
    for (int32_t gx = chunk; gx < chunk_end; gx += 4) {
      // Distance2: d = linear * (p - center), then dot(d, d), in glm's order. Four points are
      // three vectors (x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3).
      const float* f = &points[_grid.PointIndex(gx, y)].x;
      const f32x4 q0 = Load<f32x4>(f), q1 = Load<f32x4>(f + 4), q2 = Load<f32x4>(f + 8);
      // Each step takes two lanes of one vector and two of another (one shuffle instruction).
      const f32x4 xs = __builtin_shufflevector(__builtin_shufflevector(q0, q1, 0, 3, 6, 7),
                                               __builtin_shufflevector(q1, q2, 2, 2, 5, 5), 0, 1, 4, 6);
      const f32x4 ys = __builtin_shufflevector(__builtin_shufflevector(q0, q1, 1, 1, 4, 4),
                                               __builtin_shufflevector(q1, q2, 3, 3, 6, 6), 0, 2, 4, 6);
      const f32x4 zs = __builtin_shufflevector(__builtin_shufflevector(q0, q1, 2, 2, 5, 5),
                                               __builtin_shufflevector(q2, q2, 0, 0, 3, 3), 0, 2, 4, 6);
      const f32x4 vx = xs - _center[0], vy = ys - _center[1], vz = zs - _center[2];
      const f32x4 dx = m00 * vx + m10 * vy + m20 * vz;
      const f32x4 dy = m01 * vx + m11 * vy + m21 * vz;
      const f32x4 dz = m02 * vx + m12 * vy + m22 * vz;
      const f32x4 d2 = dx * dx + dy * dy + dz * dz;
      const i32x4 lanes = (lane + gx >= xa) & (lane + gx < xb);
      strengths[(gx - chunk) / 4] = Strengths(d2, lanes);
      any = any || Any(strengths[(gx - chunk) / 4]);
    }
    if (!any) continue;

    for (int32_t gx = chunk; gx < chunk_end; gx += 4) {
      const i32x4 lanes = (lane + gx >= xa) & (lane + gx < xb);
      const i32x4 k = strengths[(gx - chunk) / 4];
      // The blend at each texel's strength, in Blender's form: min(255, Mix(v, target, weight) + lift).
      const i32x4 ka = Div255(k * alpha + 127);
      const i32x4 weight = (k & weight_is_k) | (ka & weight_is_ka);
      uint8_t* at = row_pixels + 4 * gx;
      // Near the texture's end a group may run past it: only the row's own texels are read then.
      const int32_t in_row = std::min(4, _texture_width - gx);
      const bool whole = at + 16 <= _pixels_end;
      const u8x16 p = whole ? Load<u8x16>(at) : LoadPart(at, in_row);
      const u16x8 w_lo = SpreadLow(weight), w_hi = SpreadHigh(weight);
      const u16x8 a_lo = SpreadLow(ka), a_hi = SpreadHigh(ka);
      const u16x8 top = u16x8{} + 255;
      u16x8 lo16 = Div255(Widen(p, false) * (255 - w_lo) + target * w_lo + 127) + Div255(lift_source * a_lo + 127);
      u16x8 hi16 = Div255(Widen(p, true) * (255 - w_hi) + target * w_hi + 127) + Div255(lift_source * a_hi + 127);
      lo16 = lo16 < top ? lo16 : top;
      hi16 = hi16 < top ? hi16 : top;
      const u8x16 o = __builtin_shufflevector(reinterpret_cast<u8x16>(lo16), reinterpret_cast<u8x16>(hi16), 0, 2, 4,
                                              6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
      const i32x4 ch = ChangedLanes(p, o) & lanes;
      changed -= ch;
      if (preview) continue;
      if (const uint32_t bits = LaneBits(ch); bits != 0) {
        lo = std::min(lo, gx + std::countr_zero(bits));
        hi = std::max(hi, gx + 31 - std::countl_zero(bits));
      }
      for (int l = 0; l < levels; ++l) delta[l] += (Within(o, low[l], width[l]) - Within(p, low[l], width[l])) & lanes;
      if (whole) Store(at, o);
      else StorePart(at, o, in_row);
    }
  }
  const int32_t total = Sum(changed);
  tally.changed += total;
  for (int l = 0; l < levels; ++l) tally.delta[l] += Sum(delta[l]);
  x0 = lo;
  x1 = hi;
  return total > 0 && !preview;
}

}  // namespace kel::paint
