/*
 * Ties the paint components and their public fields to the string names the registry knows them
 * by.
 */
#include "platform/paint/paint_types.h"

#include "platform/paint/change_counter.h"
#include "platform/paint/paint_sphere.h"
#include "platform/paint/paintable_surface.h"
#include "platform/settings/settings.h"

namespace kel {

void RegisterPaintTypes(Registry& registry) {
  registry.Add<ChangeCounter>("ChangeCounter", {
      Setting("threshold", &ChangeCounter::threshold),
  });
  // The names for `blending` values come from the KEL_ENUM list in paint_sphere.h.
  registry.Add<PaintSphere>("PaintSphere", {
      Setting("radius", &PaintSphere::radius),
      Setting("color", &PaintSphere::color),
      Setting("opacity", &PaintSphere::opacity),
      Setting("hardness", &PaintSphere::hardness),
      Setting("blending", &PaintSphere::blending),
  });
  // The surface reads these once, when it builds its texture; later changes don't resize or
  // recolour it.
  registry.Add<PaintableSurface>("PaintableSurface", {
      Setting("width", &PaintableSurface::width),
      Setting("height", &PaintableSurface::height),
      Setting("color", &PaintableSurface::color),
  });
}

}  // namespace kel
