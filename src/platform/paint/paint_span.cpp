#include "platform/paint/paint_span.h"

namespace kel::paint {

using namespace span;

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
    add[c] = static_cast<uint16_t>(blend.target[c] * blend.weight[c] + 127);
    lift_bytes[c] = static_cast<uint8_t>(blend.lift[c]);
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
    const int32_t level = std::clamp(levels[l], 0, 255);
    uint8_t low[4], width[4];
    for (int c = 0; c < 4; ++c) {
      const int32_t lo = std::max(0, reference[c] - level), hi = std::min(255, reference[c] + level);
      low[c] = static_cast<uint8_t>(lo);
      width[c] = static_cast<uint8_t>(hi - lo);
    }
    _s.low[l] = bytes(low);
    _s.width[l] = bytes(width);
    _s.solid_within[l] = Within(_s.k.solid, _s.low[l], _s.width[l]);
  }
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
