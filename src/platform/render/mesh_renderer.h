#pragma once
// The component that shows an object's mesh; the drawing side reads it.

#include <string>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/debug_draw.h"

namespace kel {

/// Shows the object's mesh holder when visible, in its material: a colour (sRGB, alpha below 1
/// is see-through), an optional PNG texture multiplied in, and flat or smooth shading. On an
/// object with a PaintableSurface the paint texture is shown instead of the colour.
class MeshRenderer : public Component {
 public:
  bool visible = true;
  Color color{0.8f, 0.8f, 0.8f, 1.0f};
  /// A PNG file, relative to the working folder or to assets/; empty for none.
  std::string texture;
  /// Flat shading shows every triangle's own facet (the low-poly look); smooth blends normals.
  bool flat = false;
  bool cast_shadows = true;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace kel
