/*
 * Packs the brush's settings into one stamp record, with colour as bytes and strength from clamped
 * factors, then passes it to the scene's PaintWorld and returns the number of changed texels.
 */
#include "platform/paint/paint_sphere.h"

#include <algorithm>

#include "platform/paint/paint_blend.h"
#include "platform/paint/paint_world.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"

namespace kel {

PaintStamp PaintSphere::MakeStamp(const Vec3& point, float pressure, bool preview) const {
  PaintStamp s;
  s.center = point;
  s.radius = radius;
  s.rgba[0] = paint::ToByte(color.r);
  s.rgba[1] = paint::ToByte(color.g);
  s.rgba[2] = paint::ToByte(color.b);
  s.rgba[3] = paint::ToByte(color.a);
  // Each factor is clamped before multiplying, so opacity 2 at pressure 0.5 gives 0.5, not 1.
  s.strength = std::clamp(opacity, 0.0f, 1.0f) * std::clamp(pressure, 0.0f, 1.0f);
  s.hardness = std::clamp(hardness, 0.0f, 1.0f);
  s.blending = blending;
  s.preview = preview;
  return s;
}

int32_t PaintSphere::Stamp(const Vec3& point, const Quat& /*rotation*/, float pressure, int32_t /*priority*/,
                           int32_t /*seed*/, bool preview) {
  if (!preview) ++_stamps;
  return GetScene().System<PaintWorld>().Stamp(MakeStamp(point, pressure, preview));
}

}  // namespace kel
