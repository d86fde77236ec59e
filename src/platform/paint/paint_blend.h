#pragma once
// Texel arithmetic of the painting kit: RGBA8 in, RGBA8 out, integers only once the stamp's
// strength at a texel is known, so equal stamps always give equal bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/paint/paint_sphere.h"

namespace kel::paint {

/// A 0..1 channel as a byte, rounded to nearest (values outside 0..1 are clamped).
inline uint8_t ToByte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

/// Red in the lowest byte.
inline uint32_t Pack(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

/// The largest difference of the four channels.
inline int32_t Difference(const uint8_t* a, const uint8_t* b) {
  int32_t d = 0;
  for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(static_cast<int32_t>(a[k]) - static_cast<int32_t>(b[k])));
  return d;
}

/// a + (b - a) * k / 255, rounded to nearest; k = 255 gives b exactly.
inline uint8_t Mix(int32_t a, int32_t b, int32_t k) { return static_cast<uint8_t>((a * (255 - k) + b * k + 127) / 255); }

/// Falloff of a stamp at t = distance / radius (0..1): 1 up to `hardness`, then a smooth step
/// down to 0 at the rim. Hardness 1 is a hard edge.
inline float Falloff(float t, float hardness) {
  if (t <= hardness) return 1.0f;
  if (hardness >= 1.0f) return 0.0f;
  const float s = std::min(1.0f, (t - hardness) / (1.0f - hardness));
  return 1.0f - s * s * (3.0f - 2.0f * s);
}

/// Squared world distance from a stamp centre to a texel point, both in object space, measured
/// through the surface's linear part. Every reach test of the kit uses this one expression.
inline float Distance2(const glm::mat3& linear, const Vec3& point, const Vec3& center) {
  const Vec3 d = linear * (point - center);
  return glm::dot(d, d);
}

/// A blend at one strength, channel by channel: out = min(255, Mix(v, target, weight) + lift).
/// Every blending at a fixed strength takes this form, so a stamp's uniform part is four of these.
struct UniformBlend {
  int32_t weight[4] = {0, 0, 0, 0};
  int32_t target[4] = {0, 0, 0, 0};
  int32_t lift[4] = {0, 0, 0, 0};

  uint8_t Channel(int c, int32_t v) const {
    return static_cast<uint8_t>(std::min(255, Mix(v, target[c], weight[c]) + lift[c]));
  }
  /// True when every texel becomes the same colour (target), whatever it was.
  bool Solid() const {
    for (int c = 0; c < 4; ++c) {
      if (weight[c] != 255 || lift[c] != 0) return false;
    }
    return true;
  }
};

/// One stamp's colour and strength, applied texel by texel.
class Blender {
 public:
  explicit Blender(const PaintStamp& stamp)
      : _mode(stamp.blending),
        _strength(std::clamp(stamp.strength, 0.0f, 1.0f)),
        _hardness(std::clamp(stamp.hardness, 0.0f, 1.0f)),
        _inv_radius(1.0f / stamp.radius) {
    for (int k = 0; k < 4; ++k) _src[k] = stamp.rgba[k];
    _hard_k = Strength(1.0f);
    _uniform = UniformAt(_hard_k);
  }

  /// True when every texel in reach takes the same strength (a hard edge).
  bool Uniform() const { return _hardness >= 1.0f; }
  /// False when the stamp changes nothing anywhere (no strength even at its centre).
  bool Paints() const { return _hard_k > 0; }
  /// The stamp's hardness as applied (0..1).
  float Hardness() const { return _hardness; }
  /// What a texel-by-texel painter needs to repeat Apply() exactly: the blending, the strength as
  /// applied (0..1), 1 / radius and the colour as bytes.
  PaintBlend Mode() const { return _mode; }
  float StrengthScale() const { return _strength; }
  float InvRadius() const { return _inv_radius; }
  int32_t Source(int c) const { return _src[c]; }
  /// The blend of the texels at full falloff: every texel of a hard stamp, the core of a soft one.
  const UniformBlend& Core() const { return _uniform; }

  /// Apply() for a texel at full falloff (any texel of a hard stamp), without the distance.
  bool ApplyUniform(const uint8_t* px, uint8_t* out) const {
    if (_hard_k <= 0) return false;
    for (int c = 0; c < 4; ++c) out[c] = _uniform.Channel(c, px[c]);
    return out[0] != px[0] || out[1] != px[1] || out[2] != px[2] || out[3] != px[3];
  }

  /// Strength at a texel as a byte 0..255.
  int32_t Strength(float falloff) const { return static_cast<int32_t>(_strength * falloff * 255.0f + 0.5f); }

  /// The texel `px` at squared distance `d2` after the stamp, in `out`; false when it stays the same.
  bool Apply(const uint8_t* px, float d2, uint8_t* out) const {
    if (_hardness >= 1.0f) return ApplyUniform(px, out);
    const int32_t k = Strength(Falloff(std::sqrt(d2) * _inv_radius, _hardness));
    if (k <= 0) return false;
    Blend(px, k, out);
    return out[0] != px[0] || out[1] != px[1] || out[2] != px[2] || out[3] != px[3];
  }

 private:
  void Blend(const uint8_t* px, int32_t k, uint8_t* out) const {
    switch (_mode) {
      case PaintBlend::normal: {
        const int32_t ka = (k * _src[3] + 127) / 255;
        for (int c = 0; c < 3; ++c) out[c] = Mix(px[c], _src[c], ka);
        out[3] = Mix(px[3], 255, ka);
        break;
      }
      case PaintBlend::add: {
        const int32_t ka = (k * _src[3] + 127) / 255;
        for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(std::min(255, px[c] + (_src[c] * ka + 127) / 255));
        out[3] = px[3];
        break;
      }
      case PaintBlend::replace:
        for (int c = 0; c < 4; ++c) out[c] = Mix(px[c], _src[c], k);
        break;
    }
  }

  // Blend() at strength k in the per-channel form. Mix(v, 0, 0) is v, so add is a lift alone.
  UniformBlend UniformAt(int32_t k) const {
    UniformBlend u;
    const int32_t ka = (k * _src[3] + 127) / 255;
    for (int c = 0; c < 4; ++c) {
      switch (_mode) {
        case PaintBlend::normal:
          u.weight[c] = ka;
          u.target[c] = c < 3 ? _src[c] : 255;
          break;
        case PaintBlend::add:
          u.lift[c] = c < 3 ? (_src[c] * ka + 127) / 255 : 0;
          break;
        case PaintBlend::replace:
          u.weight[c] = k;
          u.target[c] = _src[c];
          break;
      }
    }
    return u;
  }

  PaintBlend _mode;
  float _strength;
  float _hardness;
  float _inv_radius;
  int32_t _src[4];
  int32_t _hard_k = 0;
  UniformBlend _uniform;
};

}  // namespace kel::paint
