#pragma once
// The brush end of the painting kit: a sphere that stamps paint into every shown surface it reaches.

#include <cstdint>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/mesh/mesh.h"  // the settings record of Color
#include "platform/scene/debug_draw.h"
#include "platform/scene/registry.h"

namespace kel {

/// How a stamp combines its colour with a texel, with strength k (0..1) at that texel:
/// normal paints over (rgb moves towards the colour by k * color.a, alpha towards opaque);
/// add adds rgb * k * color.a, saturating at 1, alpha kept; replace moves all four channels,
/// alpha included, towards the colour by k, so a full-strength texel becomes the colour exactly.
enum class PaintBlend { normal, add, replace };

/// One stamp as the surfaces receive it.
struct PaintStamp {
  Vec3 center{0.0f};  // world space
  float radius = 0.5f;
  uint8_t rgba[4] = {0, 0, 0, 255};
  float strength = 1.0f;  // opacity * pressure, 0..1
  float hardness = 1.0f;  // 0..1
  PaintBlend blending = PaintBlend::normal;
  bool preview = false;
};

/// Paints every shown PaintableSurface within its reach: texels whose surface point lies within
/// `radius` (world units) of the stamp point take its colour by its blending.
class PaintSphere : public Component {
 public:
  float radius = 0.5f;
  Color color{0.0f, 0.0f, 0.0f, 1.0f};
  /// Strength at the centre, 0..1.
  float opacity = 1.0f;
  /// 1 paints a hard edge; lower values fade out from hardness * radius to the rim.
  float hardness = 1.0f;
  PaintBlend blending = PaintBlend::normal;

  /// One stamp at a world point. The sphere looks the same from every side, so `rotation` changes
  /// nothing; `priority` and `seed` are accepted and change nothing (stamps apply at once, in call
  /// order, without noise). `pressure` scales the opacity. A preview changes nothing.
  /// Returns the number of texels whose value changed (for a preview: would change).
  int32_t Stamp(const Vec3& point, const Quat& rotation, float pressure = 1.0f, int32_t priority = 0, int32_t seed = 0,
                bool preview = false);
  /// The stamp the settings make at `point` with `pressure`.
  PaintStamp MakeStamp(const Vec3& point, float pressure, bool preview) const;
  /// Stamps made so far (previews not counted).
  int64_t StampCount() const { return _stamps; }

 private:
  int64_t _stamps = 0;
};

}  // namespace kel

KEL_ENUM(kel::PaintBlend, {"normal", kel::PaintBlend::normal}, {"add", kel::PaintBlend::add},
         {"replace", kel::PaintBlend::replace});
